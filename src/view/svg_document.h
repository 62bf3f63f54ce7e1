// The two documents made of the SVG drawing and its legend: a standalone SVG
// picture, and a self-contained HTML page with pan, zoom and a check box per
// layer.
#pragma once

#include "platform/output_file.h"
#include "view/legend.h"
#include "view/svg_canvas.h"

namespace orvin::view {

/// Writes the standalone SVG document: the drawing at the left, the legend
/// (records by kind, by layer, the missing names) at its right.
void WriteSvgDocument(OutputFile& out, const SvgCanvas& canvas, const Legend& legend,
                      const Box& view, int width, int height);

/// Writes the self-contained HTML page: the drawing inline with pan and zoom
/// by mouse and keys, and the legend with a check box per layer.
void WriteHtmlDocument(OutputFile& out, const SvgCanvas& canvas, const Legend& legend,
                       const Box& view, int width, int height);

}  // namespace orvin::view
