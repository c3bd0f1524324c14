// font_files_fontconfig - font names resolved by fontconfig (the desktop builds).
#include <fontconfig/fontconfig.h>

#include <memory>

#include "gfx/font_files.h"

namespace gfx::detail {

namespace {

struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

// Loaded at the first lookup, kept until the process ends.
FcConfig* config() {
  // A failed load leaves a null pointer here that is not retried, so every later lookup returns
  // false.
  static const std::unique_ptr<FcConfig, ConfigDeleter> loaded(FcInitLoadConfigAndFonts());
  return loaded.get();
}

}  // namespace

// Leaves out untouched whenever it returns false.
bool find_font_file(const std::string& name, FontFile& out) {
  FcConfig* cfg = config();
  if (cfg == nullptr) return false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (pattern == nullptr) return false;
  // Both substitutions must come before the match: they apply the configured rules, then fill in
  // what the name left unsaid.
  FcConfigSubstitute(cfg, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The match is the nearest font, not necessarily the one named, so out.family can differ from
  // the request.
  FcPattern* match = FcFontMatch(cfg, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  bool found = false;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    found = true;
    out.path = reinterpret_cast<const char*>(file);
    out.index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
    out.family.clear();
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) out.family = reinterpret_cast<const char*>(family);
  }
  // file and family point into match, so they are copied into out before this frees them.
  FcPatternDestroy(match);
  return found;
}

}  // namespace gfx::detail
