// Plug-in code run in a child process of its own, as a DAW's scanner runs
// it: a plug-in that crashes, hangs, exits or prints there takes nothing
// down with it, and whatever processes it starts end with the child.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace vstrender {

// Ten seconds lets a large plug-in load from a slow disk.
constexpr std::chrono::milliseconds kDefaultIsolationTimeLimit{10000};

struct IsolatedResult {
  // What the work returned, when it returned.
  std::optional<std::string> answer;
  // Otherwise what happened: the message of what the work threw, or
  // "crashed (signal 11, SIGSEGV)", "did not answer within 10 s" or
  // "exited with status 3 before it answered".
  std::string failure;
};

// Runs `work` in a child process in a process group of its own, with its
// output and errors going nowhere; a child that has not answered within
// `timeLimit` is killed. When the child ends, its process group is killed
// too. Call it while the process has a single thread: the child is forked.
IsolatedResult runIsolated(const std::function<std::string()>& work,
                           std::chrono::milliseconds timeLimit);

}  // namespace vstrender
