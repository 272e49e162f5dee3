/*
 * Copies the elements and text of a script part to the other party's channel while counting open
 * elements, so that the data handler can tell where the part ends.
 */
#include "MvScript.h"

#include "MvCommunication.h"
#include "MvRaport.h"

bool MvScript::SetMember(MvObject*, MvRaport*, bool*)
{
    return true;
}

bool MvScript::Write(MvObjectStream&)
{
    return false;
}

void MvScript::BeginForward(MvRaport* report, int source)
{
    // Counts the script element itself: one child inside it takes the depth through 1, 2, 1 and 0.
    // Counting goes on without a channel too.
    ++m_nDepth;
    m_pTarget = nullptr;
    if (report) {
        if (source == SourceDataFile || source == SourceClient)
            m_pTarget = report->m_pScriptChannel.get();
        else if (source == SourceScriptReply)
            m_pTarget = report->m_pClientChannel.get();
    }
    if (!m_pTarget)
        return;
    m_pTarget->StartElement(QStringLiteral("o"));
    m_pTarget->StartElement(QStringLiteral("MvScript"));
}

void MvScript::ForwardStartElement(const QString& tag)
{
    ++m_nDepth;
    if (m_pTarget)
        m_pTarget->StartElement(tag);
}

void MvScript::ForwardEndElement()
{
    --m_nDepth;
    if (m_pTarget)
        m_pTarget->EndElement();
}

void MvScript::ForwardText(const QString& text)
{
    if (m_pTarget)
        m_pTarget->WriteText(text);
}
