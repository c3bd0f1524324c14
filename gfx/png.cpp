// png - writes the framebuffer as an RGB PNG file (libpng's simplified API, into memory),
// names the window's screenshots, and writes output files beside their targets and renames
// them when complete (file_out.h).
//
// Sections: [output files] [png]
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gfx/backend.h"
#include "gfx/canvas.h"
#include "gfx/file_out.h"
#include "gfx/graph.h"

namespace gfx {

// ---------------------------------------------------------------- [output files]
namespace {

std::string reason(int err) { return std::strerror(err); }

// The name the new file takes: `path` itself, or the file a symbolic link at `path` points
// to (so that the link stays). "" with `why` when `path` cannot take a regular file.
std::string final_name(const std::string& path, std::string& why) {
  if (path.empty()) {
    why = "no file name";
    return "";
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return path;  // a new file; its folder is checked by the caller
    why = reason(errno);
    return "";
  }
  std::string name = path;
  if (S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) == nullptr || stat(real, &st) != 0) {
      why = "it is a symbolic link to nothing";
      return "";
    }
    name = real;
  }
  if (S_ISDIR(st.st_mode)) {
    why = "it is a folder";
    return "";
  }
  if (!S_ISREG(st.st_mode)) {
    why = "it is not a regular file (a device, a pipe or a socket)";
    return "";
  }
  return name;
}

std::string folder_of(const std::string& name) {
  const std::string parent = std::filesystem::path(name).parent_path().string();
  return parent.empty() ? "." : parent;
}

bool write_all(int fd, std::string_view data, std::string& why) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      why = reason(errno);
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string output_path_problem(const std::string& path) {
  std::string why;
  const std::string name = final_name(path, why);
  if (name.empty()) return why;
  const std::string folder = folder_of(name);
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return "folder " + folder + ": " + reason(errno);
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (access(folder.c_str(), W_OK | X_OK) != 0) return "folder " + folder + ": " + reason(errno);
  return "";
}

bool write_file_replacing(const std::string& path, std::string_view data, std::string& why) {
  const std::string name = final_name(path, why);
  if (name.empty()) return false;
  mode_t mode = 0666;  // a new file: as any program creates one (the umask applies)
  struct stat old {};
  const bool replacing = stat(name.c_str(), &old) == 0;
  if (replacing) mode = old.st_mode & 07777;

  // A fresh name in the same folder, so that the rename stays on one file system.
  const std::filesystem::path target(name);
  const std::string stem = (target.parent_path() / ("." + target.filename().string())).string();
  static unsigned serial = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = stem + ".part-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = reason(errno);
    return false;
  }
  bool ok = write_all(fd, data, why);
  if (ok && replacing && fchmod(fd, mode) != 0) {
    why = reason(errno);
    ok = false;
  }
  if (ok && fsync(fd) != 0) {
    why = reason(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = reason(errno);
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), name.c_str()) != 0) {
    why = reason(errno);
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// ---------------------------------------------------------------- [png]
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
  // Encoded in memory first (a first call measures it), so that the file is written whole.
  png_alloc_size_t size = 0;
  std::vector<uint8_t> encoded;
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) != 0;
  if (ok) {
    encoded.resize(size);
    ok = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0, nullptr) != 0;
  }
  if (!ok) {
    std::fprintf(stderr, "TELVIX: cannot write %s: %s\n", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  std::string why;
  if (!write_file_replacing(path, {reinterpret_cast<const char*>(encoded.data()), size}, why)) {
    std::fprintf(stderr, "TELVIX: cannot write %s: %s\n", path.c_str(), why.c_str());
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

namespace {
ScreenshotWriter screenshot_writer = nullptr;
}  // namespace

void set_screenshot_writer(ScreenshotWriter writer) { screenshot_writer = writer; }

std::string detail::take_screenshot() {
  std::string why;
  const std::string name = next_screenshot_name(why);
  if (name.empty()) return "No se pudo guardar la pantalla: " + why;
  const std::string partial = name + ".part";
  std::error_code ec;
  if (!(screenshot_writer != nullptr ? screenshot_writer(partial) : save_png(partial))) {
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
