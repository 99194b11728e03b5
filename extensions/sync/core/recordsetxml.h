#pragma once

// A recordset persisted in XML, as the head office's socket server answers a query: the schema's columns
// (`s:AttributeType`, named by `rs:name` when it has one, typed by `s:datatype`'s `dt:type`) and the rows
// (`z:row` under `rs:data`, one attribute per column that is not Null). Nothing here shows a window.

#include "platform/data/recordset.h"

#include <QString>

#include <memory>

class QIODevice;

namespace tiv::clientsala {

// The namespaces of the format.
inline constexpr QLatin1StringView NsSchema{"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"};
inline constexpr QLatin1StringView NsDatatype{"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"};
inline constexpr QLatin1StringView NsRowset{"urn:schemas-microsoft-com:rowset"};
inline constexpr QLatin1StringView NsRow{"#RowsetSchema"};

// The document's bytes are Windows-1252 text, as the protocol carries every text (it begins with its root
// element, so it declares no encoding of its own).
// An in-memory, read-only recordset of the document's columns and rows, on its first row. A document that
// is not well formed, not closed, or whose rows do not match its schema (a column it does not declare, a
// value that does not read as its column's type, a type it does not know) raises tiv::Error 5 with
// "Risposta della sede non valida: " and the reason.
std::shared_ptr<data::Recordset> leggiRecordsetXml(QIODevice& documento, const QString& origine = QString());

} // namespace tiv::clientsala
