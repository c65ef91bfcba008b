#include "data/boot_manager.h"
#include "online/firebase_manager.h"

// The cloud gateway lives for the whole run, next to the data files it
// mirrors. The data layer cannot name it, so it is added to the start scene
// from here as the program starts. The online library's link options make
// every program that links it keep this file (see src/CMakeLists.txt).
extern "C" const bool slidewise_online_start = [] {
    sw::BootManager::AddLongLivedComponent(
        [] { sw::BootManager::CreateLongLived<sw::FirebaseManager>("FirebaseManager"); });
    return true;
}();
