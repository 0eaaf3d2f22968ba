// Removes unfinished files when the process is stopped by SIGINT, SIGTERM or
// SIGHUP, or when it reports a plug-in's crash, so that neither leaves
// anything behind; an interrupt also ends the child process that runs a
// plug-in, with all that the plug-in started.
#pragma once

#include <sys/types.h>

#include <string>

namespace vstrender {

// Holds a few paths at once; returns the slot that forgetOnInterrupt takes,
// or -1 when the path is too long or every slot is taken.
int removeOnInterrupt(const std::string& path);
void forgetOnInterrupt(int slot);

// The process group of the child that runs a plug-in now, or 0 for none.
void killOnInterrupt(pid_t group);

// Removes every path held now. Safe in a signal handler.
void removePendingFiles();

}  // namespace vstrender
