#pragma once

#include "MvObject.h"

#include <QString>

class MvCommunication;
class MvRaport;

// A part of a data document meant for the other party of a run: the starting
// program's parts go to the report's script, the script's parts back to the
// starting program. The elements inside it are copied, unparsed, to that
// channel while the document is read; it is never stored.
class MvScript : public MvObject
{
public:
    // Where the document being read came from.
    enum Source {
        SourceOther = 0,
        SourceDataFile = 1,
        SourceClient = 2,
        SourceScriptReply = 3,
    };

    // Takes nothing: the caller deletes the member.
    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeScript; }

    // The script element has begun: picks the channel for the source and
    // opens "o" and "MvScript" on it. Without a channel the part is dropped.
    void BeginForward(MvRaport* report, int source);
    void ForwardStartElement(const QString& tag);
    void ForwardEndElement();
    void ForwardText(const QString& text);

    // 0 before the script element and again once it has ended.
    int GetDepth() const { return m_nDepth; }
    MvCommunication* GetTarget() const { return m_pTarget; }

private:
    MvCommunication* m_pTarget = nullptr;
    int m_nDepth = 0;
};
