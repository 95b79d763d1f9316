// The laid-out document as JSON, for scripts that check or post-process a
// layout: the sheet and content area, then per page its parts with their
// rectangles and what they show.
#pragma once

#include <cstdio>

namespace printvane {
class TNQXLayoutRenderPrintTask;
} // namespace printvane

using namespace printvane;

// The task must be prepared. Parts are text (lines), rich text (a character
// range), table cells (lines) or images. Rectangles are [left, top, right, bottom] in
// device pixels of the content area (right and bottom excluded); the content
// area's own place on the sheet is given once.
void WriteLayoutJson(const TNQXLayoutRenderPrintTask& ATask, std::FILE* AOut);
