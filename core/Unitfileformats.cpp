/*
 * Keeps one table each of readers, writers and exporters, keyed by format number, where
 * registering stores or removes an entry and finding hands back a copy, or an empty function that
 * the caller must test before calling.
 */
#include "Unitfileformats.h"

#include <map>

namespace {
// Built on the first call, so a registration made while other globals are still being initialised
// finds a ready table.
std::map<int, LayoutReader>& Readers() {
    static std::map<int, LayoutReader> table;
    return table;
}
std::map<int, LayoutWriter>& Writers() {
    static std::map<int, LayoutWriter> table;
    return table;
}
std::map<int, LayoutExporter>& Exporters() {
    static std::map<int, LayoutExporter> table;
    return table;
}

template <class Table, class Fn>
void Put(Table& table, int key, Fn fn) {
    if (fn)
        table[key] = std::move(fn);
    else
        table.erase(key);
}

template <class Table>
typename Table::mapped_type Get(const Table& table, int key) {
    // find, unlike operator[], adds no entry for an unknown key.
    const auto it = table.find(key);
    return it == table.end() ? typename Table::mapped_type{} : it->second;
}
}  // namespace

void RegisterLayoutReader(LayoutFileFormat format, LayoutReader reader) {
    Put(Readers(), format, std::move(reader));
}
void RegisterLayoutWriter(LayoutFileFormat format, LayoutWriter writer) {
    Put(Writers(), format, std::move(writer));
}
void RegisterLayoutExporter(ExportFormat format, LayoutExporter exporter) {
    Put(Exporters(), format, std::move(exporter));
}

LayoutReader FindLayoutReader(int format) { return Get(Readers(), format); }
LayoutWriter FindLayoutWriter(int format) { return Get(Writers(), format); }
LayoutExporter FindLayoutExporter(int format) { return Get(Exporters(), format); }
