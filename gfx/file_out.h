// file_out - output files that are never left half written: the bytes go to a new file
// beside the target, and only a complete, flushed file is renamed onto the target's name.
// Used for the PNG screenshots here and for every other file the program writes.
#pragma once

#include <string>
#include <string_view>

namespace gfx {

// Why `path` cannot receive an output file, or "" when it can: its folder must exist and be
// writable, and what is at `path` (a symbolic link is followed) must be nothing or a regular
// file. Devices, pipes and folders are refused: a new file would replace them.
std::string output_path_problem(const std::string& path);

// Writes `data` as the file `path`. On any failure (checked at every write, the flush to
// disk and the rename) the new file is removed, what was at `path` is untouched, and false
// comes back with the reason in `why`. A symbolic link at `path` is kept: its target is
// replaced. A replaced file keeps its permissions.
bool write_file_replacing(const std::string& path, std::string_view data, std::string& why);

}  // namespace gfx
