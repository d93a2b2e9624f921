// Reading PNG pictures with the library's own decoder, without asking every
// installed image plugin first.
#pragma once

// Registers, once, a compiled-in image reader for the "png" format that hands
// the work to the built-in PNG decoder. Without a reader that claims "png",
// the first PNG picture read (the style's frame and arrow pictures, the menu
// bar's extension icon) loads every installed image plugin to ask whether it
// wants the format; with it, a PNG read loads none of them, and a JPEG read
// loads only the JPEG plugin. Pictures read are the same pixels as before.
// Calling it again does nothing more.
void UseBuiltInPngReader();
