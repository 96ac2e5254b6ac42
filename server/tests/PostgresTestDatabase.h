#pragma once
// A fresh, empty schema of the test database named by CALLBREAK_TEST_POSTGRES
// (a postgresql:// URL; scripts/postgres.sh start and url give one), dropped
// again at the end. Stores made on Url() keep their tables in that schema and
// name it as their application, so a test can find their connections.

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "server/PostgresConnection.h"

namespace server::testing {

class PostgresTestDatabase {
 public:
  PostgresTestDatabase() {
    const char* url = std::getenv("CALLBREAK_TEST_POSTGRES");
    if (!url || !*url) return;
    base_ = url;
    static std::atomic<int> counter{0};
    schema_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
              std::to_string(std::random_device{}() % 1000000);
    admin_ = std::make_unique<PostgresConnection>(*base_);
    admin_->Execute(("CREATE SCHEMA " + schema_).c_str());
  }
  ~PostgresTestDatabase() {
    if (admin_) {
      try {
        admin_->Reconnect();
        admin_->Execute(("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE").c_str());
      } catch (const StoreError&) {
        // A schema left behind only takes room; the next test makes its own.
      }
    }
  }
  PostgresTestDatabase(const PostgresTestDatabase&) = delete;
  PostgresTestDatabase& operator=(const PostgresTestDatabase&) = delete;

  // Whether a test database was named; tests skip themselves otherwise.
  bool Available() const { return base_.has_value(); }
  // The test database's URL with this schema first on the search path.
  std::string Url() const {
    const char joiner = base_->find('?') == std::string::npos ? '?' : '&';
    return *base_ + joiner + "options=-csearch_path%3D" + schema_ + "&application_name=" + schema_;
  }
  // The schema's name (also the application name of its stores' connections).
  const std::string& Schema() const { return schema_; }
  // A connection outside the stores, for checks and for breaking theirs.
  PostgresConnection& Admin() { return *admin_; }

 private:
  std::optional<std::string> base_;
  std::string schema_;
  std::unique_ptr<PostgresConnection> admin_;
};

}  // namespace server::testing
