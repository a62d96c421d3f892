/*
 * Flattens an XML document into a list of elements in document order, so that tests can ask for
 * texts, attributes and names by path. The constructor does all the parsing, and each query then
 * scans the list and compares paths as strings. Paths hold prefixes as written and no positions,
 * so repeated siblings share one path.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

namespace zorvu::eservices::xmltest {

// The elements of a document in order: the path of qualified names from the root, the
// element's own text and its attributes.
struct Element
{
    QString path;
    QString text;
    QXmlStreamAttributes attributes;
    QString ns; // the element's namespace URI
};

class ReadBack
{
public:
    explicit ReadBack(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        QStringList stack;
        // Indexes of the elements not yet closed, innermost last. Pointers would dangle when
        // m_elements grows.
        std::vector<std::size_t> open;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement()) {
                stack << reader.qualifiedName().toString();
                m_elements.push_back(
                    {stack.join(u'/'), {}, reader.attributes(), reader.namespaceUri().toString()});
                open.push_back(m_elements.size() - 1);
            } else if (reader.isCharacters() && !open.empty()) {
                // Text can arrive in pieces around children: for <a>x<b>y</b>z</a>, a gets xz and
                // b gets y.
                m_elements[open.back()].text += reader.text();
            } else if (reader.isEndElement()) {
                stack.removeLast();
                open.pop_back();
            }
        }
        // The loop also ends at a parse error, and the elements read up to then stay in the list.
        m_wellFormed = !reader.hasError();
    }
    bool wellFormed() const { return m_wellFormed; }
    const std::vector<Element> &elements() const { return m_elements; }
    QStringList texts(const QString &path) const
    {
        QStringList out;
        for (const Element &e : m_elements)
            if (e.path == path)
                out << e.text;
        return out;
    }
    // Empty both for a missing element and for one without text; count tells them apart.
    QString text(const QString &path) const { return texts(path).value(0); }
    int count(const QString &path) const { return int(texts(path).size()); }
    // An element without the attribute adds an empty string, so positions match those of texts.
    QStringList attributes(const QString &path, const QString &name) const
    {
        QStringList out;
        for (const Element &e : m_elements)
            if (e.path == path)
                out << e.attributes.value(name).toString();
        return out;
    }
    // The names of the children of the first element at `path`.
    QStringList children(const QString &path) const
    {
        QStringList out;
        // The slash keeps a/bc from matching a/b.
        const QString prefix = path + u'/';
        for (const Element &e : m_elements)
            if (e.path.startsWith(prefix) && !e.path.mid(prefix.size()).contains(u'/'))
                out << e.path.mid(prefix.size());
        return out;
    }

    // The paths below the `index`th element at `path`, relative to it, in document order.
    QStringList below(const QString &path, int index = 0) const
    {
        QStringList out;
        int seen = -1;
        bool inside = false;
        for (const Element &e : m_elements) {
            if (e.path == path) {
                // Counts matches from 0 over the whole document. With index 1, the second match
                // opens the range and a third closes it.
                inside = ++seen == index;
                continue;
            }
            inside = inside && e.path.startsWith(path + u'/');
            if (inside)
                out << e.path.mid(path.size() + 1);
        }
        return out;
    }

private:
    std::vector<Element> m_elements;
    bool m_wellFormed = false;
};

} // namespace zorvu::eservices::xmltest
