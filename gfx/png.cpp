// png - writes the framebuffer as an RGB PNG file (libpng's simplified API, into memory),
// names the window's screenshots, and writes output files beside their targets and renames
// them when complete (file_out.h).
//
// Sections: [output files] [png]
#include <fcntl.h>
#include <png.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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

std::string detail::take_screenshot() {
  std::string why;
  const std::string name = next_screenshot_name(why);
  if (name.empty()) return "No se pudo guardar la pantalla: " + why;
  // save_png writes beside the name and renames when complete: no partial file is left.
  if (!save_png(name)) return "No se pudo guardar la pantalla en " + name;
  return "Pantalla guardada en " + name;
}

}  // namespace gfx
