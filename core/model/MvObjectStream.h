#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QString>
#include <QTextStream>

#include <cstdint>
#include <deque>
#include <memory>

class MvObject;
class MvQtRapObjects;
class MvReportAccess;
class MvPageContext;
class QIODevice;

// Every data stream over report and environment files comes from here:
// big-endian, with the encodings of the original format (a null text is
// FF FF FF FF, a float four bytes).
std::unique_ptr<QDataStream> MakeReportDataStream(QIODevice* device);

// Start marker of an XML element.
struct MvXMLStart
{
    explicit MvXMLStart(const QString& elementName) : name(elementName) {}
    QString prefix = QStringLiteral("");
    QString encodingStyle = QStringLiteral("NONE");
    QString nameSpace = QStringLiteral("");
    QString name;
};

// End marker of the innermost open XML element.
struct MvXMLEnd
{
};

// The objects an object listing named, by the address text written for each,
// so that a reader of the listing finds them again without trusting the text.
using MvListedObjects = QHash<QString, MvObject*>;

// The context of one read or write: binary report files, or the XML form of
// object listings and reference scans.
class MvObjectStream
{
public:
    enum Mode { XmlListing = 1, RefTest = 2, RefClear = 3, Binary = 4 };

    // A binary stream on an open device.
    MvObjectStream(QIODevice* device, MvQtRapObjects* container, MvReportAccess* report,
                   MvPageContext* context);
    // An object listing on an open device; writes the XML declaration at once.
    MvObjectStream(QIODevice* device, MvQtRapObjects* container);
    ~MvObjectStream();
    MvObjectStream(const MvObjectStream&) = delete;
    MvObjectStream& operator=(const MvObjectStream&) = delete;

    void SetMode(int mode) { m_Mode = mode; }
    int GetMode() const { return m_Mode; }
    bool IsBinary() const { return m_Mode == Binary; }
    bool IsScanMode() const { return m_Mode == XmlListing || m_Mode == RefTest || m_Mode == RefClear; }
    int GetSearchedId() const { return m_SearchedId; }
    void SetSearchedId(int id) { m_SearchedId = id; }
    bool GetResult() const { return m_Result; }
    void SetResult(bool result) { m_Result = result; }

    MvQtRapObjects* GetContainer() const { return m_Container; }
    // The document the stream reads for, when it reads a report.
    MvReportAccess* GetReport() const { return m_Report; }
    MvPageContext* GetPageContext() const { return m_PageContext; }

    // The data stream in use; a nested part may point it at a buffer for a
    // while and must put the old one back. The stream owns only the one it made.
    QDataStream* GetDataStream() const { return m_DataStream; }
    QDataStream* ReplaceDataStream(QDataStream* stream);

    // True while no binary read has run past the end or met corrupt data.
    bool Ok() const;
    // Whether at least n more bytes can be read: counts and lengths read from
    // a file are checked against this before anything is allocated for them.
    bool CanRead(qint64 bytes) const;

    // How many values with a Ref id a read for execution has looked up in
    // the received data so far: a repeat tells from it which members take
    // values from their row.
    int BindingCount() const { return m_Bindings; }
    void NoteBinding() { ++m_Bindings; }

    // A listing records every object it names into listed (not owned; null
    // records nothing). Values made only for the write, such as a Ref id,
    // are written between BeginTemporary and EndTemporary and are not
    // recorded: they are gone when the listing is read.
    void RecordListedObjects(MvListedObjects* listed) { m_Listed = listed; }
    void BeginTemporary() { ++m_TemporaryDepth; }
    void EndTemporary() { --m_TemporaryDepth; }

    // XML writing.
    bool WriteXMLDeclaration();
    bool WriteStartTag(const QString& name, const QString& nameSpace, const QString& style,
                       const QString& prefix);
    bool WriteEndTag();
    bool WriteText(const QString& text);
    static QString Escape(const QString& text);
    // "0x" and the address in lower-case hexadecimal digits.
    static QString AddressText(const void* address);
    int OpenElementCount() const { return int(m_Elements.size()); }

    MvObjectStream& operator<<(const MvXMLStart& start);
    MvObjectStream& operator<<(const MvXMLEnd& end);
    MvObjectStream& operator<<(const void* address);
    MvObjectStream& operator<<(MvObject* object);
    // The "MvPointer" element naming an object by its address.
    void WritePointer(MvObject* object);

    // Binary encodings on the data stream.
    MvObjectStream& operator<<(bool flag);
    MvObjectStream& operator<<(int32_t value);
    MvObjectStream& operator<<(uint32_t value);
    MvObjectStream& operator<<(uint8_t value);
    MvObjectStream& operator<<(float value);
    MvObjectStream& operator<<(const QString& text);
    MvObjectStream& operator<<(const QByteArray& bytes);
    MvObjectStream& operator>>(bool& flag);
    MvObjectStream& operator>>(int32_t& value);
    MvObjectStream& operator>>(uint32_t& value);
    MvObjectStream& operator>>(uint8_t& value);
    MvObjectStream& operator>>(float& value);
    MvObjectStream& operator>>(QString& text);
    MvObjectStream& operator>>(QByteArray& bytes);

private:
    template <typename T>
    MvObjectStream& Put(const T& value);
    template <typename T>
    MvObjectStream& Get(T& value);

    std::deque<QString> m_Elements;
    MvQtRapObjects* m_Container = nullptr;
    std::unique_ptr<QTextStream> m_TextStream;
    QDataStream* m_DataStream = nullptr;
    std::unique_ptr<QDataStream> m_OwnDataStream;
    MvReportAccess* m_Report = nullptr;
    MvPageContext* m_PageContext = nullptr;
    int m_Mode = Binary;
    int m_SearchedId = -1;
    int m_Bindings = 0;
    bool m_Result = true;
    MvListedObjects* m_Listed = nullptr;
    int m_TemporaryDepth = 0;
};

// The 32-bit record in front of report files and the environment file.
class MvFileHeader
{
public:
    static constexpr int32_t kMagic = int32_t(0xA0A0A012u);  // -1600085998

    bool Write(QDataStream& stream);
    bool Read(QDataStream& stream);
    bool IsValid() const { return m_Value == kMagic; }
    int32_t Value() const { return m_Value; }

private:
    int32_t m_Value = 0;
};
