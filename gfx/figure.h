// figure - pictures for print: the scope's frames alone, on white, in colours that print.
// A print figure is the framebuffer cut to the frames' cells, with a fixed mapping of the
// 16-colour palette (FIGURE_INK) for everything drawn, white for each frame's fill and for
// the ground between the frames, and a dark grey for the grid and borders, which the
// plotter draws in FIGURE_GRID_COLOR during such a run. Every PNG of the kit (save_png
// too) carries its resolution: 96 dpi times the display scale, so that it prints at the
// canvas' size.
#pragma once

#include <string>
#include <vector>

#include "gfx/graph.h"

namespace gfx {

// The colour index the grid and borders are drawn in for a figure: on screen it looks as
// the colour it stands for (figure_grid_color), in the figure it is dark grey.
constexpr int FIGURE_GRID_COLOR = 254;
// Makes FIGURE_GRID_COLOR look like palette colour `stands_for` and returns it.
int figure_grid_color(int stands_for);

// The print colour of each palette colour: dark enough to be read on white paper.
extern const Rgb FIGURE_INK[16];
constexpr Rgb FIGURE_GRID_RGB = {72, 72, 72};

// A frame of the figure, in canvas pixels: the frame itself and the cell that holds it with
// its title and labels. A frame with no area (x2 <= x1) is a cell alone: a part of the
// picture with no frame of its own, all of it ground.
struct FigureFrame {
  int x1, y1, x2, y2;
  int cell_x1, cell_y1, cell_x2, cell_y2;
};

// Writes the figure of `frames` (the union of their cells, clipped to the canvas) as an RGB
// PNG; with no frame, the whole canvas. False, with a line on stderr, when it cannot.
bool save_figure_png(const std::string& path, const std::vector<FigureFrame>& frames);

// Pixels per metre of a PNG drawn at `scale` device pixels per canvas pixel: 96 dpi times it.
unsigned png_pixels_per_metre(double scale);

}  // namespace gfx
