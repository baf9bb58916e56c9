#pragma once
// The record types of the cached tables and their program-wide caches. Dates are the program's
// day counts from 30 December 1899 (0 = not set); *Code fields hold the CODE of the referenced
// code-table row. Read holds the values the record's columns had when it was read (one per
// column of its store's column table; empty for a row that was not found): a save writes only
// what differs from them, and only while the row still holds them.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <memory>

#include "storage/RecordCache.h"

struct TItemsData {
    qint64 ID = 0;
    QString DESCR;
    qint64 CATEGORY_ID = 0;
    QString CategoryCode;
    qint64 SUBCATEGORY_ID = 0;
    QString SubCategoryCode;
    qint64 LOCATION_ID = 0;
    QString LocationCode;
    qint64 OWNER_ID = 0;
    QString OwnerCode;
    qint64 VALESCTYPE_ID = 0;
    QString ValEscTypeCode;
    qint64 CONDITION_ID = 0;
    QString ConditionCode;
    double DT_ACQUIRED = 0;
    double DT_DISPOSED = 0;
    QString MANUFACTURER;
    QString MODEL;
    qint32 MODEL_YR = 0;
    QString SERIAL_NBR;
    QString BARCODE;
    QString AUTHOR;
    QString COPYRIGHT;
    QString NOTES;
    QVariantList Read;
};

struct TDocsData {
    qint64 ID = 0;
    qint64 ITEM_ID = 0;
    double DATE = 0;
    QString DESCR;
    qint64 DOCTYPE_ID = 0;
    QString DocTypeCode;
    QString ORIG_FILEDIR;
    QString ORIG_FILENAME;
    QString DOC_FILENAME;
    QString NOTES;
    QVariantList Read;
};

struct TImagesData {
    qint64 ID = 0;
    qint64 ITEM_ID = 0;
    double DATE = 0;
    QString DESCR;
    QString ORIG_FILEDIR;
    QString ORIG_FILENAME;
    QString IMG_FILENAME;
    QString NOTES;
    // The thumbnail decoded from IMAGE, made when it is first shown (none until then); an empty
    // picture when the blob is empty or unreadable.
    std::unique_ptr<QImage> Picture;
    // IMAGE as read, or as made from a new picture: written back as it is, so that saving a
    // description never re-encodes a thumbnail or drops one this program cannot read.
    QByteArray StoredImage;
    QVariantList Read;
};

struct TValuesData {
    qint64 ID = 0;
    qint64 ITEM_ID = 0;
    double VAL_DT = 0;
    double VALUE = 0;
    qint64 VALTYPE_ID = 0;
    QString ValTypeCode;
    QVariantList Read;
};

struct TCodeTableData {
    qint64 ID = 0;
    QString CODE;
    QString DESCR;
    QVariantList Read;
};

struct TEscalationRatesData {
    qint64 ID = 0;
    qint64 VALESCTYPE_ID = 0;
    qint64 YEAR = 0;
    double RATE = 0;
    QVariantList Read;
};

// A cache whose records start empty and give up their strings (and picture) when they leave.
template <class T>
class TQivRecordCache : public TRecordCache<T> {
public:
    TQivRecordCache(int hashSize, int maxCount) : TRecordCache<T>(hashSize) {
        this->SetMaxCount(maxCount);
    }
    // Clear here, while the overrides below still apply.
    ~TQivRecordCache() override { this->Clear(); }

protected:
    void InitializeItem(T& record) override { record = T{}; }
    void FinalizeItem(T& record) override { record = T{}; }
};

class TItemsCache final : public TQivRecordCache<TItemsData> {
public:
    TItemsCache() : TQivRecordCache(521, 256) {}
};

class TDocsCache final : public TQivRecordCache<TDocsData> {
public:
    TDocsCache() : TQivRecordCache(521, 16) {}
};

class TImagesCache final : public TQivRecordCache<TImagesData> {
public:
    TImagesCache() : TQivRecordCache(521, 16) {}
};

class TValuesCache final : public TQivRecordCache<TValuesData> {
public:
    TValuesCache() : TQivRecordCache(521, 16) {}
};

class TCodeTableCache final : public TQivRecordCache<TCodeTableData> {
public:
    TCodeTableCache() : TQivRecordCache(521, 256) {}
};

class TEscalationRatesCache final : public TQivRecordCache<TEscalationRatesData> {
public:
    TEscalationRatesCache() : TQivRecordCache(521, 256) {}
};

// The program-wide caches, created on first use and freed at program end.
TItemsCache& ItemsCache();
TDocsCache& DocsCache();
TImagesCache& ImagesCache();
TValuesCache& ValuesCache();
TCodeTableCache& RefTblCache();
TEscalationRatesCache& ValEscRatesCache();

// Empties all six (program end).
void ClearRecordCaches();
