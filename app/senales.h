// senales - how the program ends when it is stopped from outside or runs out of memory:
// never with a partial output file left behind, always with a line that says why.
#pragma once

namespace senales {

// SIGINT, SIGTERM and SIGHUP (and SIGPIPE or SIGXFSZ sent by another process) end the
// program with exit code 1 and one line on standard error, after removing the output file
// being written. A SIGINT, SIGTERM or SIGHUP ignored when the program started (nohup, a
// background job) stays ignored. SIGPIPE and SIGXFSZ that the program's own write raises
// (the reader of standard output went away, a file reached the size limit of ulimit -f)
// let that write fail instead, and its writer reports the error.
// An allocation that fails where no one catches it (std::bad_alloc reaching
// std::terminate) ends the program the same way, with exit code 1 instead of an abort.
void INSTALAR();

// What to do with std::bad_alloc caught by main: the line on standard error, the partial
// files removed; returns the exit code (1).
int SIN_MEMORIA();

}  // namespace senales
