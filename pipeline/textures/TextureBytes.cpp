#include "TextureBytes.h"

#include "MappedFile.h"

TextureBytes TextureBytes::Map(const std::string& path)
{
    auto mapped = std::make_shared<const MappedFile>(path);
    TextureBytes bytes;
    bytes.data = mapped->Data();
    bytes.size = mapped->Size();
    bytes.owner = std::move(mapped);
    return bytes;
}

TextureBytes TextureBytes::Hold(std::vector<uint8_t> held)
{
    auto vector = std::make_shared<const std::vector<uint8_t>>(std::move(held));
    TextureBytes bytes;
    bytes.data = vector->data();
    bytes.size = vector->size();
    bytes.owner = std::move(vector);
    return bytes;
}
