// png - writes the framebuffer as an RGB PNG file (libpng's simplified API), and names
// the window's screenshots.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gfx/backend.h"
#include "gfx/canvas.h"
#include "gfx/graph.h"

namespace gfx {

bool save_png(const std::string& path) {
  const detail::Canvas& c = detail::canvas;
  if (c.pixels.empty()) {
    std::fprintf(stderr, "TELVIX: cannot write %s: the graphics window was never opened\n", path.c_str());
    return false;
  }
  // The canvas's device pixels, without the letterbox's bars.
  const detail::Clip& a = c.area;
  const int w = a.x2 - a.x1 + 1, h = a.y2 - a.y1 + 1;
  if (w <= 0 || h <= 0) {
    std::fprintf(stderr, "TELVIX: cannot write %s: the canvas has no pixels\n", path.c_str());
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  std::size_t i = 0;
  for (int y = a.y1; y <= a.y2; ++y) {
    const uint8_t* row = c.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c.fb_width);
    for (int x = a.x1; x <= a.x2; ++x, ++i) {
      const Rgb& p = detail::rgb_palette[row[x]];
      rgb[3 * i] = p.r;
      rgb[3 * i + 1] = p.g;
      rgb[3 * i + 2] = p.b;
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
    std::fprintf(stderr, "TELVIX: cannot write %s: %s\n", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

std::string detail::next_screenshot_name() {
  for (int i = 1; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "telvix-%03d.png", i);
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) return name;
  }
  return "telvix-999.png";
}

}  // namespace gfx
