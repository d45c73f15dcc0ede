// The file a document belongs to.

#include "docmodel/document.h"
#include "foundation/zq_file.h"
#include "host/document_file_record.h"

// The file in the document's own record wins if it is set; otherwise the database's file is used.
// When neither exists the result is false and the file stays cleared.
bool ZqDocument::GetDocumentFile(ZqFile& file) const {
    file.Clear();
    IDataBase* db = GetDataBase();
    if (!db)
        return false;
    InterfacePtr<IDocumentFileRecord> record(db, db->GetRootUID(), UseDefaultIID());
    if (record) {
        file.SetFromAFile(record->GetFile());
        if (file.GetSpec().IsSet())
            return true;
    }
    const IDFile* own = db->GetSysFile();
    if (!own)
        return false;
    file.SetFromAFile(*own);
    return true;
}
