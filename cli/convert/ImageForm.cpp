#include "ImageForm.h"

#include <new>

namespace {

struct FormTraits {
    ImageForm form;
    ImageChannels channels;
    int32_t depth;  // the uncompressed format the pixels pass through
    FREE_IMAGE_TYPE type;
    int bitsPerPixel;  // for FIT_BITMAP
};

const FormTraits kForms[] = {
    {ImageForm::Grey8, ImageChannels::Grey, FormatRGBA8, FIT_BITMAP, 8},
    {ImageForm::Grey16, ImageChannels::Grey, FormatRGBA16, FIT_UINT16, 0},
    {ImageForm::GreyFloat, ImageChannels::Grey, FormatRGBAFloat, FIT_FLOAT, 0},
    {ImageForm::Rgb8, ImageChannels::Rgb, FormatRGBA8, FIT_BITMAP, 24},
    {ImageForm::Rgb16, ImageChannels::Rgb, FormatRGBA16, FIT_RGB16, 0},
    {ImageForm::RgbFloat, ImageChannels::Rgb, FormatRGBAFloat, FIT_RGBF, 0},
    {ImageForm::Rgba8, ImageChannels::Rgba, FormatRGBA8, FIT_BITMAP, 32},
    {ImageForm::Rgba16, ImageChannels::Rgba, FormatRGBA16, FIT_RGBA16, 0},
    {ImageForm::RgbaFloat, ImageChannels::Rgba, FormatRGBAFloat, FIT_RGBAF, 0},
    {ImageForm::Palette8, ImageChannels::Rgb, FormatRGBA8, FIT_BITMAP, 8},
    {ImageForm::Bilevel, ImageChannels::Grey, FormatRGBA8, FIT_BITMAP, 1},
};

const FormTraits& TraitsOf(ImageForm form) { return kForms[static_cast<int>(form)]; }

ImageForm FormOf(ImageChannels channels, int32_t depth)
{
    for (const FormTraits& traits : kForms) {
        if (traits.channels == channels && traits.depth == depth && traits.form != ImageForm::Palette8 &&
            traits.form != ImageForm::Bilevel) {
            return traits.form;
        }
    }
    return ImageForm::Rgba8;
}

std::vector<int32_t> DepthsNearest(int32_t depth)
{
    if (depth == FormatRGBAFloat) return {FormatRGBAFloat, FormatRGBA16, FormatRGBA8};
    if (depth == FormatRGBA16) return {FormatRGBA16, FormatRGBAFloat, FormatRGBA8};
    return {FormatRGBA8, FormatRGBA16, FormatRGBAFloat};
}

FIBITMAP* Checked(FIBITMAP* bitmap)
{
    if (bitmap == nullptr) throw std::bad_alloc();
    return bitmap;
}

// The grey of every pixel: red for a grey level, the luminance of a colour one.
// Float RGBA without its alpha, every value kept: FreeImage's own
// FreeImage_ConvertToRGBF clamps to 0..1, which would lose high dynamic range.
FreeImageHandle RgbFloatOf(FIBITMAP* rgba)
{
    const unsigned width = FreeImage_GetWidth(rgba), height = FreeImage_GetHeight(rgba);
    FreeImageHandle rgb(Checked(FreeImage_AllocateT(FIT_RGBF, static_cast<int>(width), static_cast<int>(height))));
    for (unsigned y = 0; y < height; ++y) {
        const FIRGBAF* from = reinterpret_cast<const FIRGBAF*>(FreeImage_GetScanLine(rgba, static_cast<int>(y)));
        FIRGBF* to = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(rgb.get(), static_cast<int>(y)));
        for (unsigned x = 0; x < width; ++x) to[x] = FIRGBF{from[x].red, from[x].green, from[x].blue};
    }
    return rgb;
}

FreeImageHandle GreyOf(FIBITMAP* rgba, ImageChannels channels, int32_t depth)
{
    if (channels == ImageChannels::Grey) return FreeImageHandle(Checked(FreeImage_GetChannel(rgba, FICC_RED)));
    if (depth == FormatRGBA16) return FreeImageHandle(Checked(FreeImage_ConvertToUINT16(rgba)));
    if (depth == FormatRGBAFloat) return FreeImageHandle(Checked(FreeImage_ConvertToFloat(rgba)));
    return FreeImageHandle(Checked(FreeImage_ConvertToGreyscale(rgba)));
}

// 255 colours quantised from the pixels' colour; with alpha, entry 255 is
// transparent and taken by the pixels whose alpha is below one half.
FreeImageHandle PaletteOf(FIBITMAP* rgba, ImageChannels channels)
{
    const FreeImageHandle rgb(Checked(FreeImage_ConvertTo24Bits(rgba)));
    FreeImageHandle palette(Checked(FreeImage_ColorQuantizeEx(rgb.get(), FIQ_WUQUANT, 255, 0, nullptr)));
    if (channels != ImageChannels::Rgba) return palette;
    BYTE transparency[256];
    for (int i = 0; i < 256; ++i) transparency[i] = i == 255 ? 0 : 255;
    FreeImage_SetTransparencyTable(palette.get(), transparency, 256);
    const unsigned width = FreeImage_GetWidth(rgba);
    const unsigned height = FreeImage_GetHeight(rgba);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* from = FreeImage_GetScanLine(rgba, static_cast<int>(y));
        BYTE* to = FreeImage_GetScanLine(palette.get(), static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            if (from[x * 4 + FI_RGBA_ALPHA] < 128) to[x] = 255;
        }
    }
    return palette;
}

}  // namespace

std::vector<ImageForm> FormsToTry(ImageChannels channels, int32_t depth)
{
    std::vector<ImageChannels> order;
    switch (channels) {
    case ImageChannels::Grey: order = {ImageChannels::Grey, ImageChannels::Rgb, ImageChannels::Rgba}; break;
    case ImageChannels::Rgb: order = {ImageChannels::Rgb, ImageChannels::Rgba}; break;
    case ImageChannels::Rgba: order = {ImageChannels::Rgba, ImageChannels::Rgb}; break;
    }
    std::vector<ImageForm> forms;
    for (ImageChannels kind : order) {
        for (int32_t nearest : DepthsNearest(depth)) forms.push_back(FormOf(kind, nearest));
    }
    if (channels != ImageChannels::Grey) {
        forms.push_back(ImageForm::Palette8);
        for (int32_t nearest : DepthsNearest(depth)) forms.push_back(FormOf(ImageChannels::Grey, nearest));
    }
    forms.push_back(ImageForm::Bilevel);
    return forms;
}

bool WritesForm(FREE_IMAGE_FORMAT format, ImageForm form)
{
    const FormTraits& traits = TraitsOf(form);
    if (!FreeImage_FIFSupportsExportType(format, traits.type)) return false;
    if (traits.type == FIT_BITMAP && !FreeImage_FIFSupportsExportBPP(format, traits.bitsPerPixel)) return false;
    // FreeImage's one PNM writer chooses PBM, PGM or PPM by the depth of the
    // pixels; a .pgm or .pbm gets what its name says.
    if (format == FIF_PGM || format == FIF_PGMRAW) return form == ImageForm::Grey8 || form == ImageForm::Grey16;
    if (format == FIF_PBM || format == FIF_PBMRAW) return form == ImageForm::Bilevel;
    return true;
}

FreeImageHandle InForm(const OwnedTexture& level, ImageChannels channels, ImageForm form)
{
    const FormTraits& traits = TraitsOf(form);
    FreeImageHandle rgba = traits.depth == level.desc.Format
                               ? BitmapFromTopDownRows(level.desc)
                               : BitmapFromTopDownRows(ConvertPixels(level.desc, traits.depth).desc);
    switch (form) {
    case ImageForm::Rgb8: return FreeImageHandle(Checked(FreeImage_ConvertTo24Bits(rgba.get())));
    case ImageForm::Rgb16: return FreeImageHandle(Checked(FreeImage_ConvertToRGB16(rgba.get())));
    case ImageForm::RgbFloat: return RgbFloatOf(rgba.get());
    case ImageForm::Grey8:
    case ImageForm::Grey16:
    case ImageForm::GreyFloat: return GreyOf(rgba.get(), channels, traits.depth);
    case ImageForm::Palette8: return PaletteOf(rgba.get(), channels);
    case ImageForm::Bilevel: {
        const FreeImageHandle grey = GreyOf(rgba.get(), channels, FormatRGBA8);
        return FreeImageHandle(Checked(FreeImage_Threshold(grey.get(), 128)));
    }
    default: return rgba;  // the RGBA forms
    }
}
