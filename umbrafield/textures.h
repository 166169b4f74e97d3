// Where the demo's programs find the scene textures when they are started
// from another folder, and the word they say about a texture they cannot
// read.
#pragma once

#include <string>

namespace umbrafield {

// Where the working directory holds none of the scene textures, looks for
// them beside the executable, in the build tree's texture folder (an
// umbrafield/ folder one or two levels above it) and in the installed
// share/umbrafield, and changes to the first folder that holds any of them.
// Returns the folder the textures are now read from: the working directory,
// unchanged, when none holds them.
std::string UseTextureDir();

// The working directory, absolute; "." when it cannot be read.
std::string WorkingDir();

// Writes one line on stderr: the program's name, the texture file, the
// folder it was looked for in and, where a platform call failed since the
// caller cleared the last error, its reason.
void WarnUnreadableTexture(const char* file);

}  // namespace umbrafield
