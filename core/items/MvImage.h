#pragma once

#include "MvRapObject.h"
#include "MvValues.h"

#include <QImage>
#include <QString>

// A picture scaled into its rectangle. The picture comes from an image file
// the first time it is needed and travels inside the report file as a named
// resource, one per file name, so a saved report keeps its pictures when the
// files are gone.
class MvImage : public MvRapObject
{
public:
    MvImage();
    // The canvas's picture tool: loads the file at once.
    explicit MvImage(const QString& fileName);
    MvImage(const MvImage& other);
    MvImage& operator=(const MvImage& other);
    ~MvImage() override;

    // Slots of the root.
    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    bool HasResource() const override;
    bool GetResourceName(QString& name) const override;
    bool SetResourceName(const QString& name) override;
    bool WriteResource(MvObjectStream& stream) override;
    bool LoadResource(MvReportAccess* report) override;
    bool ReadResource(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeImage; }
    MvObject* Clone() const override { return new MvImage(*this); }

    // Slots of page objects.
    void Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context) override;

    // Tries the file once; true when a picture is there.
    bool LoadImage();
    // Lets the next LoadImage read the file again (after the file name changed).
    void ForgetLoad() { m_Loaded = false; }
    // Sizes Pos to the picture's own size on the context's device.
    void ApplyOriginalSize(const MvPageContext* context);

    const QImage& Picture() const { return m_Picture; }
    bool IsLoaded() const { return m_Loaded; }

    MvString FileName;
    MvString FileType;
    MvBool IsOriginalSize;
    MvInt ImgLoc;

private:
    // Takes the picture of the report's resource named by FileName.
    bool TakePictureFrom(MvReportAccess* report);

    QImage m_Picture;
    bool m_Loaded = false;
};
