#pragma once
// A connection to the federation's MySQL server through MariaDB Connector/C: TLS enforced with a
// verified server certificate, connect/read/write time-outs, statements with bound parameters.
// Every failure the client library or the server reports is thrown as MySqlError. With a
// cancellation set, every wait for the server also ends when the cancellation is made; the step
// then fails with cancelledMessage().
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>

struct st_mysql;

class Cancellation;

class MySqlError : public std::runtime_error {
public:
    explicit MySqlError(const QString& message, unsigned int code = 0);
    QString message() const { return QString::fromUtf8(what()); }
    unsigned int code() const { return code_; }
    // The TLS of the connection failed: the server's certificate was not trusted (unknown CA,
    // expired, not yet valid, another host's, self-signed), or the server offers no TLS.
    bool tlsRefused() const;

private:
    unsigned int code_;
};

// The rows of one SELECT, read completely; every value as the text the server sent (NULL kept apart).
class MariaDbRows {
public:
    QStringList columns;
    QList<QList<std::optional<QByteArray>>> rows;

    qsizetype rowCount() const { return rows.size(); }
    // Column position by name (exact first, then without regard to case); throws std::out_of_range.
    qsizetype column(const QString& name) const;
    // Value as UTF-8 text; NULL reads as "". Out-of-range positions throw std::out_of_range.
    QString text(qsizetype row, qsizetype col) const;
    QString text(qsizetype row, const QString& name) const { return text(row, column(name)); }
    bool isNull(qsizetype row, qsizetype col) const;

private:
    const std::optional<QByteArray>& cell(qsizetype row, qsizetype col) const;
};

class MariaDbConnection {
public:
    struct Parameters {
        QString host;
        QString user;
        QString password;
        unsigned int port = 3306;
        QString database;
        unsigned int connectTimeout = 5; // seconds
        unsigned int readTimeout = 30;
        unsigned int writeTimeout = 30;
        QString caFile; // trusted besides the system's CAs; empty: system CAs only
    };

    // How a client option is set (mysql_optionsv); tests give their own to see a refused option
    // handled.
    using OptionSetter = int (*)(st_mysql* handle, int option, const void* value);

    // setOption: nullptr for the client library's own.
    explicit MariaDbConnection(OptionSetter setOption = nullptr);
    ~MariaDbConnection();
    MariaDbConnection(const MariaDbConnection&) = delete;
    MariaDbConnection& operator=(const MariaDbConnection&) = delete;

    void setParameters(const Parameters& p) { params_ = p; }
    // Made on another thread, it ends the step under way and refuses the later ones. It must
    // outlive the connection or be set back to nullptr first (while the connection is closed).
    void setCancellation(const Cancellation* cancel) { cancel_ = cancel; }
    static QString cancelledMessage();
    const Parameters& parameters() const { return params_; }
    QString host() const { return params_.host; }
    unsigned int port() const { return params_.port; }
    QString database() const { return params_.database; }
    QString user() const { return params_.user; }

    bool isOpen() const { return handle_ != nullptr; }
    void close();
    // Opens the connection over verified TLS; throws MySqlError, also when the client refuses
    // one of the options (nothing is sent then).
    void connect();

    // A statement without parameters and without result (e.g. SET NAMES).
    void execute(const QByteArray& sql);
    // A prepared statement; values bind by type (integers, doubles, text, null). Throws MySqlError.
    MariaDbRows select(const QByteArray& sql, const QVariantList& params = {});

    // The connection's socket under its cancellation (MariaDbConnection.cpp).
    struct SocketWatch;

private:
    st_mysql* requireOpen() const;
    // Throws the cancellation's error when it has been made.
    void throwIfCancelled() const;
    void executeStatement(const QByteArray& sql);
    MariaDbRows selectRows(const QByteArray& sql, const QVariantList& params);

    const OptionSetter setOption_;
    Parameters params_;
    const Cancellation* cancel_ = nullptr;
    std::unique_ptr<SocketWatch> socketWatch_; // while a socket is open and cancel_ is set
    st_mysql* handle_ = nullptr;
};
