// Table reader and session import on arbitrary bytes: every table, record and
// field is read, then every import runs on a fresh show.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/host.h"
#include "document/show_document.h"
#include "session/import.h"
#include "session/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  textdb::TTableFile db;
  db.Load(text);
  for (const auto& table : db.Tables()) {
    for (const textdb::TRecord* rec = table->First(); rec; rec = table->Next()) {
      for (int i = -1; i <= rec->Columns(); ++i) {
        (void)rec->FieldInt(i);
        (void)rec->RestFrom(i);
      }
    }
    (void)db.Find(table->Name());
  }

  host::TRecordingMessages messages;
  session::TSessionImport import;
  if (import.Open(text, messages)) {
    for (int b = 0; b < session::kImportBoxCount; ++b)
      import.Choices().SetTicked(static_cast<session::TImportBox>(b), true);
    document::TShowDocument doc;
    (void)import.Run(doc);
  }
  return 0;
}
