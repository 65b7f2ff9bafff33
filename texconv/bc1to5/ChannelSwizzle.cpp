#include "texconv/bc1to5/ChannelSwizzle.h"

namespace texconv {

namespace {

constexpr int8_t R = 0, G = 1, B = 2, A = 3, X = kZeroChannel;

const ChannelSwizzle kChannelSwizzles[] = {
    // kind, label, stored slots, decoded from, moves weights, weight entries
    {5, "xGBR", {X, G, B, R}, {A, G, B}, false, {R, G, B}},
    {6, "RxBG", {R, X, B, G}, {R, A, B}, false, {R, G, B}},
    {7, "RBxG", {R, B, X, G}, {R, A, G}, true, {R, B, G}},
    {8, "xRBG", {X, R, B, G}, {G, A, B}, true, {G, R, B}},
    {9, "RGxB", {R, G, X, B}, {R, G, A}, false, {R, G, B}},
    {10, "xGxR", {X, G, X, R}, {A, G, X}, false, {R, G, B}},
};

}  // namespace

const ChannelSwizzle* FindChannelSwizzle(CodecKind kind)
{
    if (kind < kFirstSwizzledKind || kind > kLastSwizzledKind) return nullptr;
    return &kChannelSwizzles[kind - kFirstSwizzledKind];
}

}  // namespace texconv
