/*
 * Encodes an image to PNG in memory and only then passes the bytes to files::WriteFileAtomic, so a
 * failed encoding writes nothing.
 */
#include "platform/desktop/png_writer.h"

#include <stdexcept>
#include <string>

#include <stb_image_write.h>

#include "platform/engine/data_folder.h"

namespace sw::engine::desktop {

namespace {
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}
}  // namespace

void WritePng(const std::filesystem::path& path, const Image& image) {
    // The encoder reads width * 4 bytes a row without knowing the buffer's size, so the size must
    // match exactly: a 2 x 3 image needs 24 bytes.
    if (image.Empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        throw std::runtime_error("cannot write " + path.string() + ": the picture is empty");
    std::string bytes;
    if (stbi_write_png_to_func(Append, &bytes, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0)
        throw std::runtime_error("cannot write " + path.string() + ": the picture cannot be encoded");
    files::WriteFileAtomic(path, bytes);
}

}  // namespace sw::engine::desktop
