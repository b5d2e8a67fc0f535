#pragma once
// Puts the mask-writer readers and writers into the layout's file dispatch, working with the
// program-wide option records (which must outlive every load and export). The program calls
// it once at start.
struct GerberOptions;
struct DrillOptions;

void RegisterMaskWriterFormats(GerberOptions& gerber, DrillOptions& drill);
