#pragma once
// Puts the interchange readers and writers into the layout's file dispatch. The program
// calls it once at start, before the first layout is opened or saved.
void RegisterInterchangeFormats();
