// png - writes the framebuffer as an RGB PNG file (libpng's simplified API), and names
// the window's screenshots.
#include <png.h>

#include <cstdio>
#include <cstdlib>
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
  std::vector<uint8_t> rgb(c.pixels.size() * 3);
  for (std::size_t i = 0; i < c.pixels.size(); ++i) {
    const Rgb& p = detail::rgb_palette[c.pixels[i]];
    rgb[3 * i] = p.r;
    rgb[3 * i + 1] = p.g;
    rgb[3 * i + 2] = p.b;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(c.width);
  image.height = static_cast<png_uint_32>(c.height);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
    std::fprintf(stderr, "TELVIX: cannot write %s: %s\n", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

std::string screenshot_folder() {
  if (const char* f = std::getenv("ZARVEL_CAPTURAS"); f != nullptr && *f != '\0') return f;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return (std::filesystem::path(home) / "zarvel-capturas").string();
  }
  return ".";
}

std::string detail::next_screenshot_name(std::string& why) {
  namespace fs = std::filesystem;
  const fs::path folder = screenshot_folder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    why = "cannot make the folder " + folder.string() + (ec ? ": " + ec.message() : std::string());
    return {};
  }
  for (int i = 1; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "telvix-%03d.png", i);
    const fs::path p = folder / name;
    if (!fs::exists(p, ec)) return fs::absolute(p, ec).string();
  }
  why = "the folder " + folder.string() + " already holds telvix-001.png .. telvix-999.png";
  return {};
}

std::string detail::take_screenshot() {
  std::string why;
  const std::string name = next_screenshot_name(why);
  if (name.empty()) return "No se pudo guardar la pantalla: " + why;
  const std::string partial = name + ".part";
  std::error_code ec;
  if (!save_png(partial)) {
    std::filesystem::remove(partial, ec);
    return "No se pudo guardar la pantalla en " + name;
  }
  std::filesystem::rename(partial, name, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    std::fprintf(stderr, "TELVIX: cannot write %s: %s\n", name.c_str(), ec.message().c_str());
    return "No se pudo guardar la pantalla en " + name;
  }
  return "Pantalla guardada en " + name;
}

}  // namespace gfx
