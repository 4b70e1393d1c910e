#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes RGBA pixels (rows top first) to image files: the surface-saving formats of the renderer's callers.
class NiImageFile
{
public:
    // The format codes callers pass: BMP 0, JPG 1, TGA 2, PNG 3, DDS 4, PPM 5, DIB 6 (a BMP), HDR 7, PFM 8.
    enum Format
    {
        FORMAT_BMP = 0,
        FORMAT_JPG = 1,
        FORMAT_TGA = 2,
        FORMAT_PNG = 3,
        FORMAT_DDS = 4,
        FORMAT_PPM = 5,
        FORMAT_DIB = 6,
        FORMAT_HDR = 7,
        FORMAT_PFM = 8
    };
    // False for an unknown format, a size that does not match the pixels, or a file that cannot be written;
    // the file is replaced whole, so a failed save leaves it as it was.
    static bool Save(const std::string& kPath, int iFormat, unsigned int uiWidth, unsigned int uiHeight,
                     const std::vector<uint8_t>& kRGBA);
    // The bytes Save would write; false (kBytes empty) where Save refuses.
    static bool Encode(int iFormat, unsigned int uiWidth, unsigned int uiHeight,
                       const std::vector<uint8_t>& kRGBA, std::vector<uint8_t>& kBytes);
    enum DXTForm
    {
        DXT1,
        DXT5
    };
    // A DDS image in memory in DXT1 (colour) or DXT5 (colour and alpha) with every mipmap level down to 1 x
    // 1: the image is first scaled up to powers of two a side, each further level is a 2 x 2 box filter of
    // the one before. False (kBytes empty) for an empty image, a side above 32,768 or pixels that do not
    // match.
    static bool EncodeCompressedDDS(DXTForm eForm, unsigned int uiWidth, unsigned int uiHeight,
                                    const std::vector<uint8_t>& kRGBA, std::vector<uint8_t>& kBytes);
    // The block compression of one level alone, without header, scaling or mipmaps (the measure the
    // compressed images are compared with).
    static void CompressDXTBlocks(DXTForm eForm, unsigned int uiWidth, unsigned int uiHeight,
                                  const std::vector<uint8_t>& kRGBA, std::vector<uint8_t>& kBlocks);
    // The pixels of a rectangle (clamped to the image); empty when nothing is left.
    static std::vector<uint8_t> Crop(const std::vector<uint8_t>& kRGBA, unsigned int uiWidth,
                                     unsigned int uiHeight, unsigned int uiLeft, unsigned int uiTop,
                                     unsigned int& uiRight, unsigned int& uiBottom);
};
