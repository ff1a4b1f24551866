#pragma once

#include "reports/page_model.h"

#include <QString>

namespace tabel::report {

// Writes the model as a PDF through libharu: the same pages as the painter
// draws on paper, each text set in DejaVu Sans (embedded) where the painter
// sets it, the same shrinking and cutting of texts too wide for their cell.
// A month's report is a thousand pages and millions of glyphs; Qt's PDF
// writer places every glyph on its own, libharu writes a text as one
// string. The file appears complete or not at all. Returns an empty string
// when done, otherwise why not.
QString writeFastPdf(const PageModel& model, const QString& path, const QString& title);

// Whether the fonts writeFastPdf embeds are installed.
bool fastPdfFontsFound();

} // namespace tabel::report
