#pragma once
// The SQL texts of the inventory file format: the creation script, the version 1 -> 2
// conversion, the category synchronisation and the lookup indexes. Every name in them is a
// program constant; nothing from outside reaches these texts.
#include <QString>
#include <QStringList>

// The whole creation script for productName and a version number text (digits only).
QString InventoryCreationScript(const QString& productName, const QString& versionText);

// Version 1 -> 2: adds the detail columns to tblITEMS, fills them from tblDETAILS, clears
// DISPOSED, sets the version and drops tblDETAILS. Run it inside a transaction.
QString InventoryConversionScript();

// Adds each category code missing among the sub-categories there, then the reverse.
QString SynchronizeCategoriesScript();

// CREATE INDEX IF NOT EXISTS statements for the lookups by item, by escalation type / year and by
// scanned barcode.
QStringList InventoryIndexStatements();

// A barcode as scanners compare it: without the spaces and hyphens people print between its
// digit groups. The barcode index holds exactly this expression, so a lookup written with it
// reads the index; column is the barcode column as the statement names it.
QString NormalizedBarcodeSql(const QString& column = QStringLiteral("BARCODE"));

// The eight code tables, in the order the reference lists load them.
QStringList CodeTableNames();

// Every table of a version 2 inventory, in creation order.
QStringList InventoryTableNames();
