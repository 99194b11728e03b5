# A 1 000-row report to PDF against a plain loop drawing the same texts at the same places (aim: at most
# 1.5 times), and CopiaRecordset of 20 000 rows of 30 columns into a work copy against one bare prepared
# insert loop in one transaction (aim: at most twice).
tiv_add_benchmark(tivreport_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/report_bench.cpp
    LIBS tivreport tivstampa Qt6::Sql Qt6::Widgets)
