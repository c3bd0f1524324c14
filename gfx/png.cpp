// png - writes the framebuffer as an RGB PNG file (libpng's simplified API, into memory),
// names the window's screenshots, and writes output files beside their targets and renames
// them when complete (file_out.h).
//
// Sections: [output files] [png] [print figures]
#include <fcntl.h>
#include <png.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gfx/backend.h"
#include "gfx/canvas.h"
#include "gfx/figure.h"
#include "gfx/file_out.h"
#include "gfx/graph.h"

namespace gfx {

// ---------------------------------------------------------------- [output files]
namespace {

std::string reason(int err) { return std::strerror(err); }

// The names of the new files that exist now, for remove_partial_files. A slot is filled
// and emptied with every signal blocked, so that a handler sees either a whole name or none.
struct PartialFile {
  volatile sig_atomic_t used = 0;
  char name[PATH_MAX] = {};
};
PartialFile g_partial[4];

// Every signal blocked while it lives (the slot table and the file system agree again when
// it ends).
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

// A new file beside its target: made (O_EXCL) and noted in the table, or -1 with `why`.
class PartialOutput {
 public:
  PartialOutput(const std::string& target, mode_t mode, std::string& why);
  ~PartialOutput() { discard(); }
  PartialOutput(const PartialOutput&) = delete;
  PartialOutput& operator=(const PartialOutput&) = delete;

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // Renames the closed file onto `target`; false with `why` (the file is then removed).
  bool commit(const std::string& target, std::string& why);
  // Closes and removes the file, if it is still there.
  void discard();
  // Closes the file; false with `why` when the close reports an error.
  bool close(std::string& why);

 private:
  void forget() {
    if (slot_ != nullptr) slot_->used = 0;
    slot_ = nullptr;
  }
  int fd_ = -1;
  std::string name_;
  PartialFile* slot_ = nullptr;
};

// ".NAME.part-PID-N" in the target's folder; the NAME part is shortened (at a character's
// boundary) when the whole would be longer than the folder allows for a name.
std::string partial_name(const std::string& target, unsigned serial) {
  const std::filesystem::path t(target);
  const std::string suffix = ".part-" + std::to_string(getpid()) + "-" + std::to_string(serial);
  std::string base = t.filename().string();
  const std::string folder = t.parent_path().empty() ? "." : t.parent_path().string();
  long name_max = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (name_max <= 0) name_max = NAME_MAX;
  const std::size_t room = static_cast<std::size_t>(std::max<long>(name_max - 1 - static_cast<long>(suffix.size()), 1));
  if (base.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;  // inside a UTF-8 character
    base.resize(cut);
  }
  return (t.parent_path() / ("." + base + suffix)).string();
}

PartialOutput::PartialOutput(const std::string& target, mode_t mode, std::string& why) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name_ = partial_name(target, ++serial);
    if (name_.size() >= PATH_MAX) {
      why = reason(ENAMETOOLONG);
      return;
    }
    SignalsBlocked blocked;
    PartialFile* free_slot = nullptr;
    for (PartialFile& p : g_partial) {
      if (p.used == 0) {
        free_slot = &p;
        break;
      }
    }
    if (free_slot == nullptr) {
      why = "too many output files at once";
      return;
    }
    fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      std::memcpy(free_slot->name, name_.c_str(), name_.size() + 1);
      free_slot->used = 1;
      slot_ = free_slot;
      return;
    }
    if (errno != EEXIST) break;
  }
  why = reason(errno);
}

bool PartialOutput::close(std::string& why) {
  if (fd_ < 0) return true;
  const int r = ::close(fd_);
  fd_ = -1;
  if (r != 0) why = reason(errno);
  return r == 0;
}

bool PartialOutput::commit(const std::string& target, std::string& why) {
  SignalsBlocked blocked;
  if (std::rename(name_.c_str(), target.c_str()) != 0) {
    why = reason(errno);
    return false;  // discard() removes it
  }
  forget();
  return true;
}

void PartialOutput::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (slot_ == nullptr) return;
  SignalsBlocked blocked;
  ::unlink(name_.c_str());
  forget();
}

// The name the new file takes: `path` itself, or the file a symbolic link at `path` points
// to (so that the link stays). "" with `why` when `path` cannot take a regular file.
std::string final_name(const std::string& path, std::string& why) {
  // An empty return value is the failure signal here, so each such return sets why first and
  // callers test only the name.
  if (path.empty()) {
    why = "no file name";
    return "";
  }
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it and hide that path is a link. A
  // missing file is no error, because the caller is about to create it.
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return path;  // a new file; its folder is checked by the caller
    why = reason(errno);
    return "";
  }
  std::string name = path;
  if (S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    // realpath follows the whole chain of links, and stat refills st with the target's data, so
    // the folder and regular-file tests below judge the target and not the link.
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

// The folder that holds name: "a/b.png" gives "a", and a bare "b.png" has an empty parent and
// gives ".", which stat and access can take.
std::string folder_of(const std::string& name) {
  const std::string parent = std::filesystem::path(name).parent_path().string();
  return parent.empty() ? "." : parent;
}

bool write_all(int fd, std::string_view data, std::string& why) {
  while (!data.empty()) {
    // write may accept fewer bytes than offered, so the loop drops what was taken and offers the
    // rest. A call interrupted by a signal (EINTR) is repeated with the same remainder.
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
  // The new file as it will be made, made now and removed again.
  PartialOutput probe(name, 0600, why);
  if (probe.fd() < 0) return "no new file can be made in " + folder + ": " + why;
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
  PartialOutput out(name, mode, why);
  if (out.fd() < 0) return false;
  bool ok = write_all(out.fd(), data, why);
  if (ok && replacing && fchmod(out.fd(), mode) != 0) {
    why = reason(errno);
    ok = false;
  }
  if (ok && fsync(out.fd()) != 0) {
    why = reason(errno);
    ok = false;
  }
  if (!out.close(why)) ok = false;
  return ok && out.commit(name, why);
}

void remove_partial_files() noexcept {
  for (PartialFile& p : g_partial) {
    if (p.used != 0) ::unlink(p.name);
  }
}

// ---------------------------------------------------------------- [png]
namespace {

uint32_t crc32(const uint8_t* p, std::size_t n) {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// A pHYs chunk (pixels per metre, both axes) right after IHDR, which ends at byte 33 of
// every PNG (8 signature bytes, then 4 + 4 + 13 + 4).
void insert_phys(std::vector<uint8_t>& png, unsigned per_metre) {
  std::vector<uint8_t> chunk;
  put_be32(chunk, 9);
  for (char ch : {'p', 'H', 'Y', 's'}) chunk.push_back(static_cast<uint8_t>(ch));
  put_be32(chunk, per_metre);
  put_be32(chunk, per_metre);
  chunk.push_back(1);  // the unit is the metre
  put_be32(chunk, crc32(chunk.data() + 4, chunk.size() - 4));
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());
}

// Encodes w x h RGB pixels as a PNG that prints at 96 dpi times the display scale, in
// memory first (so that the file is written whole), and writes it.
bool write_rgb_png(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;  // a first call measures it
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
  encoded.resize(size);
  insert_phys(encoded, png_pixels_per_metre(display_scale()));
  std::string why;
  if (!write_file_replacing(path, {reinterpret_cast<const char*>(encoded.data()), encoded.size()}, why)) {
    std::fprintf(stderr, "TELVIX: cannot write %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  return true;
}

// The canvas's device pixels, without the letterbox's bars; false (said) when there are none.
bool canvas_area(const std::string& path, detail::Clip& a) {
  const detail::Canvas& c = detail::canvas;
  if (c.pixels.empty()) {
    std::fprintf(stderr, "TELVIX: cannot write %s: the graphics window was never opened\n", path.c_str());
    return false;
  }
  a = c.area;
  if (a.x2 < a.x1 || a.y2 < a.y1) {
    std::fprintf(stderr, "TELVIX: cannot write %s: the canvas has no pixels\n", path.c_str());
    return false;
  }
  return true;
}

uint8_t index_at(int x, int y) {
  const detail::Canvas& c = detail::canvas;
  return c.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.fb_width) + static_cast<std::size_t>(x)];
}

}  // namespace

unsigned png_pixels_per_metre(double scale) {
  return static_cast<unsigned>(std::lround(96.0 * std::max(scale, 1e-3) / 0.0254));
}

bool save_png(const std::string& path) {
  detail::Clip a;
  if (!canvas_area(path, a)) return false;
  const int w = a.x2 - a.x1 + 1, h = a.y2 - a.y1 + 1;
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (int y = a.y1; y <= a.y2; ++y) {
    for (int x = a.x1; x <= a.x2; ++x) {
      const Rgb& p = detail::rgb_palette[index_at(x, y)];
      rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
  }
  return write_rgb_png(path, rgb, w, h);
}

// ---------------------------------------------------------------- [print figures]
const Rgb FIGURE_INK[16] = {
    {0, 0, 0},       {0, 0, 190},     {0, 128, 0},     {0, 120, 140},   // black blue green cyan
    {190, 0, 0},     {150, 0, 150},   {140, 70, 0},    {120, 120, 120}, // red magenta brown light grey
    {64, 64, 64},    {40, 90, 255},   {0, 175, 0},     {0, 150, 190},   // dark grey, the light ones
    {235, 40, 40},   {210, 0, 210},   {200, 135, 0},   {90, 90, 90},    // ... yellow as amber, white as grey
};

int figure_grid_color(int stands_for) {
  set_rgb(FIGURE_GRID_COLOR, PALETTE[stands_for & 15]);
  return FIGURE_GRID_COLOR;
}

namespace {

// The colour most of `pixels` have, the grid's left out (-1 when none is counted).
int most_common(const std::vector<uint8_t>& pixels) {
  std::vector<int> count(256, 0);
  for (uint8_t p : pixels) {
    if (p != FIGURE_GRID_COLOR) ++count[p];
  }
  const auto it = std::max_element(count.begin(), count.end());
  return *it > 0 ? static_cast<int>(it - count.begin()) : -1;
}

}  // namespace

bool save_figure_png(const std::string& path, const std::vector<FigureFrame>& frames) {
  detail::Clip a;
  if (!canvas_area(path, a)) return false;
  // Device rectangles of the frames (inside their borders) and of the figure.
  std::vector<detail::Clip> inside;
  detail::Clip cut{a.x2, a.y2, a.x1, a.y1};
  for (const FigureFrame& f : frames) {
    if (f.x2 > f.x1 && f.y2 > f.y1) {
      inside.push_back(detail::Clip{detail::dev_x(f.x1 + 1), detail::dev_y(f.y1 + 1), detail::dev_x(f.x2) - 1,
                                    detail::dev_y(f.y2) - 1});
    }
    cut.x1 = std::min(cut.x1, detail::dev_x(f.cell_x1));
    cut.y1 = std::min(cut.y1, detail::dev_y(f.cell_y1));
    cut.x2 = std::max(cut.x2, detail::foot_x(f.cell_x2));
    cut.y2 = std::max(cut.y2, detail::foot_y(f.cell_y2));
  }
  cut = frames.empty() ? a : detail::intersect(cut, a);
  if (cut.x2 < cut.x1 || cut.y2 < cut.y1) cut = a;
  // Each frame's fill: the colour most of its inner rim has (traces seldom run along all of
  // it). The ground between the frames: the colour most of the rest has.
  std::vector<int> fill(inside.size(), -1);
  std::vector<uint8_t> sample;
  for (std::size_t k = 0; k < inside.size(); ++k) {
    const detail::Clip r = detail::intersect(inside[k], cut);
    if (r.x2 < r.x1 || r.y2 < r.y1) continue;
    sample.clear();
    for (int x = r.x1; x <= r.x2; ++x) sample.insert(sample.end(), {index_at(x, r.y1), index_at(x, r.y2)});
    for (int y = r.y1; y <= r.y2; ++y) sample.insert(sample.end(), {index_at(r.x1, y), index_at(r.x2, y)});
    fill[k] = most_common(sample);
  }
  const auto frame_at = [&inside](int x, int y) -> int {
    for (std::size_t k = inside.size(); k-- > 0;) {
      if (detail::inside(inside[k], x, y)) return static_cast<int>(k);
    }
    return -1;
  };
  sample.clear();
  for (int y = cut.y1; y <= cut.y2; ++y) {
    for (int x = cut.x1; x <= cut.x2; ++x) {
      if (frame_at(x, y) < 0) sample.push_back(index_at(x, y));
    }
  }
  const int ground = most_common(sample);
  const int w = cut.x2 - cut.x1 + 1, h = cut.y2 - cut.y1 + 1;
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (int y = cut.y1; y <= cut.y2; ++y) {
    for (int x = cut.x1; x <= cut.x2; ++x) {
      const uint8_t p = index_at(x, y);
      const int k = frame_at(x, y);
      Rgb out;
      if (p == (k >= 0 ? fill[static_cast<std::size_t>(k)] : ground)) {
        out = {255, 255, 255};
      } else if (p == FIGURE_GRID_COLOR) {
        out = FIGURE_GRID_RGB;
      } else if (p < 16) {
        out = FIGURE_INK[p];
      } else {
        out = detail::rgb_palette[p];
      }
      rgb.insert(rgb.end(), {out.r, out.g, out.b});
    }
  }
  return write_rgb_png(path, rgb, w, h);
}

// A variable that is set but empty counts as unset, and the choice falls through to the home
// folder and then to the current one.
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
  // An existing folder is not an error here. The is_directory test catches a path that leads to
  // something else.
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    why = "cannot make the folder " + folder.string() + (ec ? ": " + ec.message() : std::string());
    return {};
  }
  // Takes the lowest free number, so gaps are filled: with 001 and 003 present the next name is
  // telvix-002.png.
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
  // save_png (also under the screenshot writer, which draws the last complete sweep and
  // calls it) writes beside the name and renames when complete: no partial file is left.
  if (!(screenshot_writer != nullptr ? screenshot_writer(name) : save_png(name))) {
    return "No se pudo guardar la pantalla en " + name;
  }
  return "Pantalla guardada en " + name;
}

}  // namespace gfx
