/*
 * Keeps one service pointer per thread, empty until SetCloudService stores one; GetCloudService
 * returns a shared copy.
 */
#include "platform/cloud/cloud_service.h"

namespace sw::cloud {

namespace {
thread_local std::shared_ptr<CloudService> t_service;
}

void SetCloudService(std::shared_ptr<CloudService> service) {
    t_service = std::move(service);
}

std::shared_ptr<CloudService> GetCloudService() {
    return t_service;
}

}  // namespace sw::cloud
