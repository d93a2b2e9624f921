// The pictures of the program's own windows.
#pragma once

// Registers the compiled-in pictures (the splash and about pictures). The
// resources live in a static library, whose registration the linker would
// otherwise drop; every window that shows one calls this first. Calling it
// again does nothing more. It also puts PNG reading on the built-in decoder
// (UseBuiltInPngReader), so the first windows load no image plugin but JPEG's.
void InitAppResources();
