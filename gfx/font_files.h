// font_files - where the kit's TrueType faces come from: a name as fontconfig reads it
// ("Arial", "Arial:bold") resolved to a font file and the family it holds. The desktop
// asks fontconfig (font_files_fontconfig.cpp); the browser build looks the name up in the
// fixed table of the files it ships (backend_web.cpp). Internal.
#pragma once

#include <string>

namespace gfx::detail {

struct FontFile {
  std::string path;
  int index = 0;       // face index in the file
  std::string family;  // the family the file holds
};

// False when no file answers the name.
bool find_font_file(const std::string& name, FontFile& out);

}  // namespace gfx::detail
