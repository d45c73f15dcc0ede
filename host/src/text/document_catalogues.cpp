// What a new document holds besides its spreads: the application's languages, the swatches,
// the built-in stroke styles and the default styles.

#include "model/host_lifecycle.h"

namespace host {

void SetUpDocumentCatalogues(IDataBase* db) {
    SetUpLanguages(db);
    SetUpSwatches(db);
    SetUpStrokeStyles(db);
    SetUpStyles(db);
}

}  // namespace host
