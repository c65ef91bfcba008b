#pragma once

#include <filesystem>

#include "platform/engine/graphics.h"

namespace sw::engine::desktop {

// Writes the image as an RGBA PNG, atomically. Throws std::runtime_error
// naming the file when the image is empty or the file cannot be written.
void WritePng(const std::filesystem::path& path, const Image& image);

}  // namespace sw::engine::desktop
