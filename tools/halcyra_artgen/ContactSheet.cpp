// Reads the textures back with stb_image (the way the program's loader does) and
// tiles them, box-filtered to thumbnails, with their file names underneath.
#include "ContactSheet.h"

#include "QORV_DataFileList.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace artgen
{

namespace
{
// Builds one RGB pixel buffer for the whole sheet and lays the listed textures out in it as a
// grid, row by row in list order. Each texture is loaded, shrunk into its cell by averaging and
// freed before the next, and DrawLabel then writes into the same buffer below it. Load failures
// are gathered along the way, and the PNG is written only after the loop has ended without one.
constexpr int kColumns = 4;
constexpr int kCell = 320;
constexpr int kLabel = 22;

// Turns the text into small rectangles and fills them in light grey. The vertex buffer is static
// and shared between calls, so two threads must not draw labels at once.
void DrawLabel(std::vector<unsigned char>& vPixels, int iWidth, int iX, int iY, const char* pText)
{
    static char buffer[64 * 1024];
    unsigned char color[4] = {255, 255, 255, 255};
    const int iQuads = stb_easy_font_print(0.0f, 0.0f, const_cast<char*>(pText), color, buffer, sizeof(buffer));
    const int iScale = 1;
    for (int q = 0; q < iQuads; ++q)
    {
        // Four vertices of 16 bytes make a quad: three floats of position and four colour bytes
        // each. Vertex 2, the corner opposite vertex 0, therefore starts at float 8.
        const float* pV = reinterpret_cast<const float*>(buffer + q * 4 * 16);
        const int x0 = static_cast<int>(pV[0]), y0 = static_cast<int>(pV[1]);
        const int x1 = static_cast<int>(pV[8]), y1 = static_cast<int>(pV[9]);
        for (int y = y0 * iScale; y < y1 * iScale; ++y)
            for (int x = x0 * iScale; x < x1 * iScale; ++x)
            {
                const size_t i = (static_cast<size_t>(iY + y) * iWidth + iX + x) * 3;
                // Pixels past the end of the buffer are dropped.
                if (i + 2 < vPixels.size())
                    vPixels[i] = vPixels[i + 1] = vPixels[i + 2] = 235;
            }
    }
}
} // namespace

bool WriteContactSheet(const std::string& root, const std::string& pngPath, std::string& problem)
{
    std::vector<const char*> vTextureFiles;
    for (const QORV::DataFileEntry& entry : QORV::DataFileList::All())
        if (entry.kind == QORV::DataFile::Texture)
            vTextureFiles.push_back(entry.pPath);
    const int iCount = static_cast<int>(vTextureFiles.size());
    // Rounds up so that a part-filled last row gets its space: 9 textures give (9 + 3) / 4 = 3
    // rows.
    const int iRows = (iCount + kColumns - 1) / kColumns;
    const int iWidth = kColumns * kCell;
    const int iHeight = iRows * (kCell + kLabel);
    std::vector<unsigned char> vPixels(static_cast<size_t>(iWidth) * iHeight * 3, 40);

    std::vector<std::string> vUnreadable;
    for (int k = 0; k < iCount; ++k)
    {
        // Texture 5 lands in column 1, row 1, with its corner at (320, 342).
        const int iCellX = (k % kColumns) * kCell, iCellY = (k / kColumns) * (kCell + kLabel);
        int w = 0, h = 0, n = 0;
        const std::string path = root + "/" + vTextureFiles[k];
        // The last argument asks for three channels whatever the file holds, so the sums below can
        // step by 3; n still receives the file's own count, which the label shows.
        unsigned char* pImage = stbi_load(path.c_str(), &w, &h, &n, 3);
        if (pImage == nullptr)
        {
            // Carries on with the rest, so that the message can tell how many failed.
            vUnreadable.push_back(path);
            continue;
        }
        // Fit into the cell keeping the aspect ratio; each thumbnail pixel averages its source block.
        const int iMargin = 6;
        // The smaller ratio wins, so both sides fit into 308 pixels: 2048x1024 gives 308x154.
        // Images smaller than that are enlarged.
        const float fScale = std::min(static_cast<float>(kCell - 2 * iMargin) / w,
                                      static_cast<float>(kCell - 2 * iMargin) / h);
        // A very thin image would round down to nothing: 1000x2 scales to a height of 0.6, which
        // is kept at 1.
        const int tw = std::max(1, static_cast<int>(w * fScale)), th = std::max(1, static_cast<int>(h * fScale));
        const int ox = iCellX + (kCell - tw) / 2, oy = iCellY + (kCell - th) / 2;
        for (int y = 0; y < th; ++y)
        {
            // Each block ends where the next begins, so shrinking skips no source row: 1024 rows
            // into 154 give 0 to 6, then 6 to 13. When enlarging, both ends can be equal, and sy0
            // + 1 keeps one row in the block, so nSamples is never 0.
            const int sy0 = y * h / th, sy1 = std::max(sy0 + 1, (y + 1) * h / th);
            for (int x = 0; x < tw; ++x)
            {
                const int sx0 = x * w / tw, sx1 = std::max(sx0 + 1, (x + 1) * w / tw);
                unsigned int sum[3] = {0, 0, 0};
                for (int sy = sy0; sy < sy1; ++sy)
                    for (int sx = sx0; sx < sx1; ++sx)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += pImage[(static_cast<size_t>(sy) * w + sx) * 3 + c];
                const unsigned int nSamples = static_cast<unsigned int>((sy1 - sy0) * (sx1 - sx0));
                for (int c = 0; c < 3; ++c)
                    vPixels[(static_cast<size_t>(oy + y) * iWidth + ox + x) * 3 + c] = static_cast<unsigned char>(
                        sum[c] / nSamples);
            }
        }
        stbi_image_free(pImage);
        // A longer label is cut to 127 characters by snprintf.
        char label[128];
        // Labelled as before, by the path under resources/textures/.
        std::snprintf(label, sizeof(label), "%s %dx%d/%d", vTextureFiles[k] + std::strlen("resources/textures/"), w, h,
                      n);
        DrawLabel(vPixels, iWidth, iCellX + 6, iCellY + kCell + 2, label);
    }
    // A sheet with holes is not written: it would look like art that is missing.
    if (!vUnreadable.empty())
    {
        // Names the first file and counts the others: three failures read as the first path "and 2
        // more textures".
        problem = "cannot read " + vUnreadable.front() +
                  (vUnreadable.size() > 1 ? " and " + std::to_string(vUnreadable.size() - 1) + " more textures" : "") +
                  ", so no contact sheet is written";
        return false;
    }
    // Cleared so that an error left from earlier calls is not reported as the cause; if the write
    // fails without setting it, the message gives no reason.
    errno = 0;
    if (stbi_write_png(pngPath.c_str(), iWidth, iHeight, 3, vPixels.data(), iWidth * 3) == 0)
    {
        problem = "cannot write " + pngPath + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

} // namespace artgen
