/*
 * Holds one process-wide cache per record type, each a function-local static built on the first
 * call that asks for it.
 */
#include "storage/qivTypes.h"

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

TRefTblCache& RefTblCache() {
    static TRefTblCache cache;
    return cache;
}

TValEscRatesCache& ValEscRatesCache() {
    static TValEscRatesCache cache;
    return cache;
}

// Each cache needs its own line here; one not used yet is built just to be cleared.
void ClearRecordCaches() {
    ItemsCache().Clear();
    DocsCache().Clear();
    ImagesCache().Clear();
    ValuesCache().Clear();
    RefTblCache().Clear();
    ValEscRatesCache().Clear();
}
