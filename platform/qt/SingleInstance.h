#pragma once
// One running editor per user: the first start listens on a local socket, a later start
// with file names hands them to it and ends. A socket left behind by a run that crashed
// answers no one and is taken over.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
public:
    // The socket of a program for this user: in $XDG_RUNTIME_DIR when it is set, else in
    // the temporary folder under a name that carries the user id.
    static QString DefaultSocketPath(const QString& program);

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when a running program took the names (the caller then ends).
    bool ForwardToRunning(const QStringList& fileNames, int timeoutMs = 3000) const;
    // Starts listening; false when another live program listens already.
    bool Listen();
    bool Listening() const;

    // Names that another start handed over, called on the user-interface thread.
    std::function<void(const QStringList&)> onFiles;

private:
    void Accept();

    QString path_;
    QLocalServer* server_ = nullptr;
};
