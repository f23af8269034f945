// SheetJS peer of the sheet benchmark: XLSX.readFile and utils.sheet_to_csv
// of the first sheet, written to standard output.
const path = require("path");
const XLSX = require(path.join(__dirname, "node_modules", "xlsx"));
const book = XLSX.readFile(process.argv[2]);
const csv = XLSX.utils.sheet_to_csv(book.Sheets[book.SheetNames[0]]);
process.stdout.write(csv);
process.stdout.write("\n");
