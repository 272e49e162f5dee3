#include "MvImage.h"

#include "MvMemberIO.h"
#include "MvNamedObject.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvReportAccess.h"
#include "MvRegularFile.h"

#include <QDataStream>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <array>
#include <cstdint>
#include <limits>

namespace {

// Reads a picture with the format found in the file's contents, not its name.
QImage ReadPictureFile(const QString& fileName, QString* format)
{
    QFile file;
    // A FIFO or a device would keep the read waiting or going for ever.
    if (!OpenRegularFile(file, fileName)) {
        if (format)
            *format = QStringLiteral("");
        return QImage();
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray detected = reader.format();
    if (format)
        *format = detected.isEmpty() ? QStringLiteral("") : QString::fromLatin1(detected);
    return reader.read();
}

// The stored members behind the shared ones, in the stored order.
std::array<MvMemberRef, 4> StoredMembers(MvImage& image)
{
    return {Member("FileName", image.FileName), Member("IsOriginalSize", image.IsOriginalSize),
            Member("ImgLoc", image.ImgLoc), Member("FileType", image.FileType)};
}

}  // namespace

MvImage::MvImage()
    : FileName(QStringLiteral("")), FileType(QStringLiteral("")), IsOriginalSize(true), ImgLoc(0)
{
}

MvImage::MvImage(const QString& fileName) : MvImage()
{
    FileName.value = fileName;
    LoadImage();
}

MvImage::MvImage(const MvImage& other) = default;
MvImage& MvImage::operator=(const MvImage& other) = default;
MvImage::~MvImage() = default;

void MvImage::Assign(const MvObject& other)
{
    if (auto* image = ExactCast<MvImage>(&other))
        *this = *image;
    else
        MvRapObject::Assign(other);
}

bool MvImage::LoadImage()
{
    if (m_Loaded)
        return true;
    // A failed load is not tried again.
    m_Loaded = true;
    QString format;
    m_Picture = ReadPictureFile(FileName.value, &format);
    FileType.value = format;
    return !m_Picture.isNull();
}

void MvImage::ApplyOriginalSize(const MvPageContext* context)
{
    if (!context || !m_Loaded || m_Picture.isNull() || !IsOriginalSize.value)
        return;
    const int64_t width = context->ToModelX(m_Picture.width());
    const int64_t height = context->ToModelY(m_Picture.height());
    // An inverted rectangle keeps its orientation and gets the same size.
    const int64_t right = Pos.r.value >= Pos.l.value ? Pos.l.value + width : Pos.l.value - width;
    const int64_t bottom = Pos.b.value >= Pos.t.value ? Pos.t.value + height : Pos.t.value - height;
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    if (right < lowest || right > highest || bottom < lowest || bottom > highest)
        return;
    Pos.r.value = int32_t(right);
    Pos.b.value = int32_t(bottom);
}

void MvImage::Draw(QPainter* painter, MvQtRapObjects*, MvPageContext* context)
{
    if (!painter || !context || !LoadImage())
        return;
    QRect device;
    context->ModelRectToDevice(Pos.ToQRect(), device, Localization.value);
    const QRect target(device.left(), device.top(), device.right() - device.left(),
                       device.bottom() - device.top());
    if (!m_Picture.isNull() && target.width() > 0 && target.height() > 0) {
        // The painter scales into the target, so a huge rectangle never
        // becomes a huge intermediate picture.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(target, m_Picture);
        painter->restore();
    }
    PrintState = PrintStateFinished;
}

bool MvImage::TakePictureFrom(MvReportAccess* report)
{
    if (!report)
        return false;
    MvNamedObjectList::iterator named;
    if (!report->FindNamedObj(FileName.value, TypeCodeImage, named))
        return false;
    const auto* resource = ExactCast<MvImage>(named->GetObject());
    if (!resource || resource->m_Picture.isNull())
        return false;
    m_Picture = resource->m_Picture;
    m_Loaded = true;
    return true;
}

bool MvImage::SetMember(MvObject* member, MvReportAccess* report, bool*)
{
    if (!member)
        return false;
    SetRapMember(member);
    if (!TakeMember(StoredMembers(*this), member))
        return false;
    const QString& name = member->GetName();
    if (name == QLatin1String("FileName"))
        LoadImage();
    else if (name == QLatin1String("FileType"))
        return TakePictureFrom(report);
    return true;
}

bool MvImage::Write(MvObjectStream& stream)
{
    return WriteItem(stream, "MvImage", StoredMembers(*this));
}

bool MvImage::WriteBinary(MvObjectStream& stream)
{
    return WriteItemBinary(stream, StoredMembers(*this));
}

bool MvImage::ReadBinary(MvObjectStream& stream)
{
    if (!ReadItemBinary(stream, StoredMembers(*this)))
        return false;
    ResolveRef(stream);
    TakePictureFrom(stream.GetReport());
    return true;
}

// A picture that never loaded gives no resource, so its file is tried again
// when the report is opened next.
bool MvImage::HasResource() const { return !m_Picture.isNull(); }

bool MvImage::GetResourceName(QString& name) const
{
    name = FileName.value;
    return true;
}

bool MvImage::SetResourceName(const QString& name)
{
    FileName.value = name;
    return true;
}

bool MvImage::WriteResource(MvObjectStream& stream)
{
    QDataStream* data = stream.GetDataStream();
    if (!stream.IsBinary() || !data)
        return true;
    // The body carries no length: whatever is written must read back as a
    // picture, or the rest of the file would be read from the wrong place.
    // A resource without a picture therefore stores a blank pixel.
    if (m_Picture.isNull()) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        *data << blank;
    } else {
        *data << m_Picture;
    }
    return stream.Ok();
}

bool MvImage::ReadResource(MvObjectStream& stream)
{
    QDataStream* data = stream.GetDataStream();
    if (!data)
        return false;
    QImage picture;
    *data >> picture;
    // A body that is no picture leaves the stream at an unknown place.
    if (picture.isNull() || !stream.Ok())
        return false;
    m_Picture = picture;
    m_Loaded = true;
    return true;
}

bool MvImage::LoadResource(MvReportAccess*)
{
    if (FileName.value.isEmpty())
        return false;
    m_Picture = ReadPictureFile(FileName.value, nullptr);
    m_Loaded = true;
    return true;
}
