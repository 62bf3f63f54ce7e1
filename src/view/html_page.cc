/*
 * Builds a single HTML page around a drawing: the head and style, the SVG that the canvas writes
 * straight into the output, then a legend and a script. The script reaches the SVG through ids: it
 * finds the root as 'drawing', and a check box hides the element whose id equals its data-layer
 * number. Pan and zoom move the root's viewBox and then size the strokes again from the new units
 * per pixel. With a viewBox of 1000 by 1000 on 500 by 500 pixels, a pixel is 2 units, so a drag of
 * 10 pixels shifts the box by 20.
 */
#include <string>

#include "view/display_text.h"
#include "view/records.h"
#include "view/svg_document.h"

namespace orvin::view {
namespace {

// flex:none keeps the drawing from shrinking to make room for the legend, and display:block
// removes the gap that an inline svg leaves below it.
constexpr std::string_view kStyle =
    "body{margin:0;display:flex;font:13px sans-serif;background:#ffffff}\n"
    "#view{flex:none;overflow:hidden;cursor:grab;background:#ffffff}\n"
    "#view svg{display:block}\n"
    "#legend{padding:8px 12px;background:#f4f4f4;min-width:220px}\n"
    "#legend h2{font-size:13px;margin:10px 0 4px}\n"
    "#legend td{padding:0 6px 0 0}\n"
    ".swatch{display:inline-block;width:10px;height:10px}\n";

// The help line and the script of pan, zoom and the layer check boxes.
constexpr std::string_view kScript =
    "<p>Drag or arrow keys: pan. Wheel or + and -: zoom. 0: the whole drawing.</p>\n"
    "</div>\n<script>\n"
    "(function () {\n"
    "  var svg = document.getElementById('drawing');\n"
    "  var view = document.getElementById('view');\n"
    "  var home = svg.getAttribute('viewBox').split(' ').map(Number);\n"
    "  var box = home.slice();\n"
    "  function unitsPerPixel() {\n"
    "    var r = svg.getBoundingClientRect();\n"
    "    return Math.max(box[2] / r.width, box[3] / r.height);\n"
    "  }\n"
    // The strokes' sizes in pixels, turned into DXF units at each zoom (note
    // [strokes in drawing units]).
    "  var pixels = {line: 1, dashed: 1, dots: 4, cross: 2};\n"
    "  var strokes = svg.querySelectorAll('path.line, path.dashed, path.dots, path.cross');\n"
    "  function restroke() {\n"
    "    var u = unitsPerPixel();\n"
    "    for (var i = 0; i < strokes.length; ++i) {\n"
    "      var kind = strokes[i].getAttribute('class');\n"
    "      strokes[i].setAttribute('stroke-width', pixels[kind] * u);\n"
    "      if (kind === 'dashed') strokes[i].setAttribute('stroke-dasharray', 6 * u + ' ' + 4 * u);\n"
    "    }\n"
    "  }\n"
    "  function show() { svg.setAttribute('viewBox', box.join(' ')); restroke(); }\n"
    "  function zoom(factor, px, py) {\n"
    "    var r = svg.getBoundingClientRect();\n"
    "    var u = unitsPerPixel();\n"
    "    var cx = box[0] + box[2] / 2 + (px - r.width / 2) * u;\n"
    "    var cy = box[1] + box[3] / 2 + (py - r.height / 2) * u;\n"
    "    box[0] = cx - (cx - box[0]) * factor; box[1] = cy - (cy - box[1]) * factor;\n"
    "    box[2] *= factor; box[3] *= factor; show();\n"
    "  }\n"
    "  function pan(dx, dy) {\n"
    "    var u = unitsPerPixel();\n"
    "    box[0] -= dx * u; box[1] -= dy * u; show();\n"
    "  }\n"
    "  var rect = function () { return svg.getBoundingClientRect(); };\n"
    "  view.addEventListener('wheel', function (e) {\n"
    "    e.preventDefault();\n"
    "    var r = rect();\n"
    "    zoom(e.deltaY < 0 ? 1 / 1.25 : 1.25, e.clientX - r.left, e.clientY - r.top);\n"
    "  }, {passive: false});\n"
    "  var drag = null;\n"
    "  view.addEventListener('mousedown', function (e) { drag = [e.clientX, e.clientY]; view.focus(); });\n"
    "  window.addEventListener('mouseup', function () { drag = null; });\n"
    "  window.addEventListener('mousemove', function (e) {\n"
    "    if (!drag) return;\n"
    "    pan(e.clientX - drag[0], e.clientY - drag[1]); drag = [e.clientX, e.clientY];\n"
    "  });\n"
    "  document.addEventListener('keydown', function (e) {\n"
    "    var r = rect(), step = 50;\n"
    "    if (e.key === '+' || e.key === '=') zoom(1 / 1.25, r.width / 2, r.height / 2);\n"
    "    else if (e.key === '-') zoom(1.25, r.width / 2, r.height / 2);\n"
    "    else if (e.key === '0') { box = home.slice(); show(); }\n"
    "    else if (e.key === 'ArrowLeft') pan(step, 0);\n"
    "    else if (e.key === 'ArrowRight') pan(-step, 0);\n"
    "    else if (e.key === 'ArrowUp') pan(0, step);\n"
    "    else if (e.key === 'ArrowDown') pan(0, -step);\n"
    "    else return;\n"
    "    e.preventDefault();\n"
    "  });\n"
    "  var boxes = document.querySelectorAll('#legend input[data-layer]');\n"
    "  for (var i = 0; i < boxes.length; ++i) {\n"
    "    boxes[i].addEventListener('change', function (e) {\n"
    "      var group = document.getElementById(e.target.getAttribute('data-layer'));\n"
    "      if (group) group.style.display = e.target.checked ? '' : 'none';\n"
    "    });\n"
    "  }\n"
    "})();\n"
    "</script>\n</body>\n</html>\n";

// kRecordKinds and kRecordKindNames are read with the same index, so they must keep the same
// order. A kind with a count of 0 gets its row too.
void AppendKinds(std::string& text, const WalkStats& stats) {
  text += "<h2>records by kind</h2>\n<table>\n";
  for (std::size_t i = 0; i < kRecordKinds.size(); ++i) {
    const char kind = kRecordKinds[i];
    // The counts are indexed by character code, 'l' at 108; the cast prevents a negative index
    // where char is signed.
    text += "<tr><td>" + std::string(1, kind) + "</td><td>" + std::string(kRecordKindNames[i]) +
            "</td><td>" + std::to_string(stats.kinds[static_cast<unsigned char>(kind)]) +
            "</td></tr>\n";
  }
  text += "</table>\n";
}

// For a shown layer 3 the box has the id show-3, which its label points to, and data-layer 3,
// which the script takes as the id of the element to hide. A layer that was filtered out gets a
// disabled, unchecked box but keeps its count.
void AppendLayers(std::string& text, const Legend& legend) {
  text += "<h2>layers</h2>\n<table>\n";
  for (const auto& [layer, count, shown, names] : legend.layers) {
    const std::string number = std::to_string(layer);
    text += "<tr><td><input type=\"checkbox\" id=\"show-" + number + "\" data-layer=\"" + number +
            "\"" + (shown ? " checked" : " disabled") +
            "></td><td><span class=\"swatch\" style=\"background:" + legend.styles->Hex(layer) +
            "\"></span></td><td><label for=\"show-" + number + "\">layer " + number +
            "</label></td><td>" + std::to_string(count) + (shown ? "" : " (hidden)") + "</td>";
    // Once names were read, each row gets this cell, empty for a layer without a name, so that the
    // rows keep the same number of columns.
    if (legend.styles->named()) {
      text += "<td>";
      AppendXmlText(text, names);
      text += "</td>";
    }
    text += "</tr>\n";
  }
  text += "</table>\n";
}

// A section with nothing to list is left out, heading included. Names and warnings can hold any
// character, so they go through AppendXmlText rather than straight into the markup.
void AppendMissingAndWarnings(std::string& text, const WalkStats& stats) {
  if (!stats.missing.empty()) {
    text += "<h2>missing names</h2>\n<table>\n";
    for (const auto& [name, count] : stats.missing) {
      text += "<tr><td>";
      AppendXmlText(text, name);
      text += "</td><td>" + std::to_string(count) + "</td></tr>\n";
    }
    text += "</table>\n";
  }
  if (!stats.warnings.empty()) {
    text += "<h2>warnings</h2>\n<ul>\n";
    for (const std::string& warning : stats.warnings) {
      text += "<li>";
      AppendXmlText(text, warning);
      text += "</li>\n";
    }
    text += "</ul>\n";
  }
}

}  // namespace

// The legend's stats and styles must be set: both pointers are followed without a check.
void WriteHtmlDocument(OutputFile& out, const SvgCanvas& canvas, const Legend& legend,
                       const Box& view, int width, int height) {
  std::string head = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendXmlText(head, legend.title);
  head += "</title>\n<style>\n";
  head += kStyle;
  head += "</style>\n</head>\n<body>\n<div id=\"view\" tabindex=\"0\">\n";
  // The head must be handed over before WriteDrawing, which writes to the same output; text kept
  // back would land after the drawing.
  out.Write(head);
  canvas.WriteDrawing(out, *legend.styles, view, width, height);
  std::string text = "</div>\n<div id=\"legend\">\n<h1 style=\"font-size:14px\">";
  AppendXmlText(text, legend.title);
  text += "</h1>\n";
  AppendKinds(text, *legend.stats);
  AppendLayers(text, legend);
  AppendMissingAndWarnings(text, *legend.stats);
  // The script comes last because it runs as soon as it is parsed and looks up the drawing and the
  // check boxes at once. Its text also closes the legend's div, the body and the page, so nothing
  // may follow it.
  text += kScript;
  out.Write(text);
}

}  // namespace orvin::view
