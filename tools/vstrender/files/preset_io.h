// Program and bank files between a file and a running plug-in, checked
// against the plug-in before any of it reaches the plug-in.
#pragma once

#include <string>

#include "plugin.h"
#include "temporary_file.h"

namespace vstrender {

// A program file goes into the plug-in's current program; a bank file into
// its programs from the first on, after which the bank's current program is
// selected. Throws UserError naming the file when it cannot be read, is
// malformed, or does not fit the plug-in: another unique id, more parameters
// or programs than the plug-in has, or a chunk for a plug-in without chunks.
void loadPreset(Plugin& plugin, const std::string& path);

// Writes the current program as a program file or, when the name ends in
// ".fxb" (in any case), every program as a bank file that marks the current
// one: the plug-in's chunk when it keeps its programs in chunks, else
// parameter values and names. The file, made before the render so that a
// place that cannot be written is known at once, appears under its name only
// once complete. Throws UserError naming the file.
void savePreset(Plugin& plugin, TemporaryFile& file);

}  // namespace vstrender
