/*
 * Each accessor holds one record cache as a function-local static, built on the first call, so
 * code running during static initialization elsewhere also finds it constructed; ClearRecordCaches
 * builds any cache not yet used, then empties it.
 */
#include "storage/RecordTypes.h"

TItemsCache& ItemsCache() {
    static TItemsCache cache;
    return cache;
}

TDocsCache& DocsCache() {
    static TDocsCache cache;
    return cache;
}

TImagesCache& ImagesCache() {
    static TImagesCache cache;
    return cache;
}

TValuesCache& ValuesCache() {
    static TValuesCache cache;
    return cache;
}

TCodeTableCache& RefTblCache() {
    static TCodeTableCache cache;
    return cache;
}

TEscalationRatesCache& ValEscRatesCache() {
    static TEscalationRatesCache cache;
    return cache;
}

void ClearRecordCaches() {
    ItemsCache().Clear();
    DocsCache().Clear();
    ImagesCache().Clear();
    ValuesCache().Clear();
    RefTblCache().Clear();
    ValEscRatesCache().Clear();
}
