#pragma once
// Registers the Reports tab with the main window, reads every report's parameters from the
// settings file and writes them back when the program ends.
void RegisterReportPages();
// Writes every report's parameters into the shared settings (program end).
void SaveReportSettings();
