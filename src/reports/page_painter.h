#pragma once

#include "reports/page_model.h"

class QPainter;
class QPagedPaintDevice;

namespace tabel::report {

// Draws laid-out pages on any paged device: the preview, a printer or a
// PDF. The device's origin must be the paper's corner (a printer in full
// page mode, a PDF writer without margins); the model is never changed.
void paintPage(QPainter& painter, const Page& page, qreal dotsPerMm);
// Sets up the device for the model's paper and draws every page, a new
// device page for each. Returns false when the device cannot be painted on.
bool paintModel(const PageModel& model, QPagedPaintDevice& device);
// The page layout the model asks for: A4 in its orientation, no margins.
void setUpDevice(const PageModel& model, QPagedPaintDevice& device);

// Writes the model as a PDF at `path`. The file appears complete or not at
// all: it is written beside `path` and renamed when done. Returns an empty
// string when done, otherwise why not.
QString writePdf(const PageModel& model, const QString& path, const QString& title = {});

} // namespace tabel::report
