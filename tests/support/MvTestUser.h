#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Users and groups of a test that no account on the machine has: files are
// made theirs with chown, and the test acts as one of them with MvTestUser.
constexpr uid_t kOtherUser = 64001;
constexpr uid_t kTestUser = 64002;
constexpr gid_t kTestUsersGroup = 64002;
constexpr gid_t kSharedGroup = 64010;

// The whole process acts as another user while this lives: its effective
// user and group ids and its supplementary groups are switched (glibc does it
// for every thread), so files are opened with that user's rights; the real
// ids stay root's, which takes them back at the end. Needs root.
class MvTestUser
{
public:
    MvTestUser(uid_t uid, gid_t gid, std::vector<gid_t> groups = {})
    {
        if (::geteuid() != 0) {
            m_Reason = QStringLiteral("acting as another user needs root");
            return;
        }
        m_SavedGroups.resize(size_t(::getgroups(0, nullptr)));
        ::getgroups(int(m_SavedGroups.size()), m_SavedGroups.data());
        m_SavedGid = ::getegid();
        groups.insert(groups.begin(), gid);
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(-1, gid, -1) != 0
            || ::setresuid(-1, uid, -1) != 0) {
            m_Reason = QStringLiteral("cannot act as user %1: %2").arg(uid).arg(QString::fromLocal8Bit(std::strerror(errno)));
            Restore();
            return;
        }
        m_Active = true;
    }
    ~MvTestUser()
    {
        if (m_Active)
            Restore();
    }
    MvTestUser(const MvTestUser&) = delete;
    MvTestUser& operator=(const MvTestUser&) = delete;

    bool Active() const { return m_Active; }
    // Why the process could not act as the user; empty when it does.
    QString Reason() const { return m_Reason; }

    // Gives a file the owner, group and mode; false when this process cannot
    // (not root, or a user namespace without those ids).
    static bool Give(const QString& path, uid_t uid, gid_t gid, mode_t mode)
    {
        const QByteArray name = path.toLocal8Bit();
        return ::lchown(name.constData(), uid, gid) == 0 && ::chmod(name.constData(), mode) == 0;
    }

private:
    void Restore()
    {
        ::setresuid(-1, 0, -1);
        ::setresgid(-1, m_SavedGid, -1);
        ::setgroups(m_SavedGroups.size(), m_SavedGroups.data());
    }

    bool m_Active = false;
    QString m_Reason;
    gid_t m_SavedGid = 0;
    std::vector<gid_t> m_SavedGroups;
};
