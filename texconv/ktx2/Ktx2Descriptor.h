// The data format descriptor: one basic block, written for a format and
// checked when read.
#pragma once

#include <cstdint>

#include "texconv/ktx2.h"
#include "texconv/ktx2/Ktx2Formats.h"

namespace texconv {
namespace ktx2 {

// Bytes of the descriptor (its total-size word included) for a form.
uint32_t DescriptorSize(const FormatForm& form);

// Writes the descriptor of a form at target (DescriptorSize bytes). A
// supercompressed texture has bytesPlane0 0: its planes have no fixed size.
void WriteDescriptor(const FormatForm& form, bool premultiplied, bool supercompressed, uint8_t* target);

// Parses the descriptor of dfdSize bytes at dfd into info's descriptor
// fields and checks it against the vkFormat's form: one Khronos basic
// block whose model, texel block, plane bytes (the block's, or 0 when
// supercompressed) and transfer function (sRGB for the sRGB forms, linear
// for the rest) are the form's.
Ktx2Result ReadDescriptor(const uint8_t* dfd, uint32_t dfdSize, const FormatForm& form, bool supercompressed,
                          Ktx2Info* info);

}  // namespace ktx2
}  // namespace texconv
