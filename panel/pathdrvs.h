// pathdrvs - the two folder names of the optional start-up file pathDrvs.cfg (a graphics
// driver folder and a fonts folder). Nothing in the program uses them.
#pragma once

#include <string>

namespace pathdrvs {

extern std::string PATHTOBGI;
extern std::string PATHTOFONTS;

// The file's fixed name: pathDrvs.cfg in the working folder.
constexpr const char* ARCHIVO = "pathDrvs.cfg";
// Longest line kept; a longer line is cut there.
constexpr std::size_t LARGO_MAXIMO = 1024;

// Reads ARCHIVO, run once by the program's entry at start. Both names empty, silently,
// when the file is missing, unreadable or not a regular file.
void INIT();
// The same with another file (for tests).
void INIT(const std::string& archivo);

}  // namespace pathdrvs
