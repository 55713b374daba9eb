#pragma once
// The map's pages are files in the program's resources (map/pages/, under
// :/quenth/map/pages/): an HTML file each, with its style and script in
// files of their own.  The pages are written into the browser whole, since
// they load nothing but Leaflet's files, so a page's "{{name.css}}" and
// "{{name.js}}" stand for the text of those files.  A page given data gets
// it in one place, as one JSON object its script reads; nothing of a page's
// script is built from data.
#include <QJsonObject>
#include <QString>

namespace quenth {

// pages/<name> (UTF-8) with the files it names put in.
QString PageText(const QString& name);

// PageText(name) with data written, HTML-escaped, in place of its one
// "{{page-data}}": the content of its <meta name="quenth-page-data">, which
// the page's script parses.  Escaped as an attribute, no text of the data can
// end the element or add markup.
QString PageWithData(const QString& name, const QJsonObject& data);

}  // namespace quenth
