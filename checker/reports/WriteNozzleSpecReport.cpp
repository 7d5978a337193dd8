// Report texts of the nozzle data (NOZZLEAVAIL), family 0x52.
#include "ReportFamily.h"

namespace {

constexpr ReportKind E = ReportKind::Error;
constexpr ReportKind LE = ReportKind::LocalError;

const ReportRow kNozzleSpecRows[] = {
    {0x5205, LE, "1066 / sub"},
    {0x5206, E, "ctx 1068 / 1071 / 1072"},
    {0x5207, E, "ctx 1073 / 1076 / 1077"},
    {0x5208, E, "ctx 1078 / 1081 / 1082 / 1083 <- p1 / 1084 <- p2 / 1085"},
    {0x5209, E, "ctx 1086 / 1089 / 1090 / 1091 <- p1 / 1092 <- p2 / 1093"},
    {0x520A, E, "ctx 1094 / 1097 / 1098 / 1099 <- p1 / 1100 <- p2 (Null) / 1101"},
    {0x520B, E, "ctx 1102 / 1105 / 1106 / 1107 <- p1 / 1108 <- p2 (Null) / 1109"},
    {0x520C, E, "ctx 1110 / 1113 / 1114 / 1115 <- p1 / 1116 <- p2 (Null) / 1117"},
    {0x520D, E, "ctx 1118 / 1121 / 1122 / 1123 <- p1 (Null) / 1124"},
    {0x520E, E, "ctx 1125 / 1128 / 1129 / 1130 <- p1 (Null) / 1131"},
    {0x520F, E, "ctx 1132 / 1135 / 1136 / 1137 <- p1 / 1138 <- p2 (Null) / 1139"},
    {0x5210, E, "ctx 1140 / 1143 / 1144 / 1145 <- p1 / 1146 <- p2 (Null) / 1147"},
    {0x5211, E, "ctx 1148 / 1151 / 1152 / 1153 <- p1 / 1154 <- p2 (Null) / 1155"},
    {0x5212, E, "ctx 1156 / 1159 / 1160 / 1161 <- p1 / 1162 <- p2 (Null) / 1163"},
    {0x5213, E, "ctx 1164 / 1167 / 1168 / 1169 <- p1 / 1170 <- p2 (Null) / 1171"},
    {0x5214, E, "ctx 1172 / 1175 / 1176 / 1177 <- p1 / 1178 <- p2 (Null) / 1179"},
    {0x5215, E, "ctx 1180 / 1183 / 1184 / 1185 <- p1 / 1186 <- p2 (Null) / 1187"},
    {0x5216, E, "ctx 1188 / 1191 / 1192 / 1193 <- p1 / 1194 <- p2 (Null) / 1195"},
    // Unit ID and extended unit ID: the lines follow which of p2 and p3 are given.
    {0x5217, E, "ctx 1196 / 1199 / 1200 / 1201 <- p1 / ?U: 1202 <- p2 / ?!U & X: 1202 <- p3"
     " / ?!U & !X: 1202 <- p2 (Null)"
     " / ?U & X: 6043 <- p3 / ?!U & !X: 6043 <- p3 (Null) / ?U & !X: 1203 / ?!U & X: 6044 / ?U & X: 6045"
     " / ?!U & !X: 6045 / where U = p2 != '' / where X = p3 != ''"},
    {0x5218, E, "ctx 1204 / 1207 / 1208 / 1209 <- p1 / 1210 <- p2 (Null) / 1211"},
    {0x5219, E, "ctx 1227 / 1230 / 1231 / 1232 <- p1 / 1233 <- p2 (Null) / 1234"},
    {0x521A, E, "ctx 1235 / 1238 / 1239 / 1240 <- p1 / 1241 <- p2 (Null) / 1242"},
    {0x521B, E, "ctx 1243 / 1246 / 1247 / 1248 <- p1 / 1249 <- p2 (Null) / 1250"},
    {0x521C, E, "ctx 1251 / 1254 / 1255 / 1256 <- p1 / 1257 <- p2 (Null) / 1258"},
    {0x521D, E, "ctx 1259 / 1262 / 1263 / 1264 <- p1 / 1265 <- p2 (Null) / 1266"},
    {0x521E, E, "ctx 1267 / 1270 / 1271 / 1272 <- p1 / 1273 <- p2 (Null) / 1274"},
    {0x521F, E, "ctx 1275 / 1278 / 1279 / 1280 <- p1 / 1281 <- p2 (Null) / 1282"},
    {0x5220, E, "ctx 1212 / 1215 / 1216 / 1217 <- p1 / 1218"},
    {0x5221, E, "ctx 1219 / 1222 / 1223 / 1224 <- p1 / 1225 <- p2 / 1226"},
    {0x5222, E, "ctx 1283 / 1286 / 1287 / 1288 <- p1 / 1289 <- p2 (Null) / 1290"},
    {0x5223, E, "ctx 1291 / 1294 / 1295 / 1296 <- p1 / 1297 <- p2 (Null) / 1298"},
    {0x5224, E, "ctx 4150 / 4153 / 4154 / 4155 <- p1 / 4156 <- p2 (Null) / 4157"},
    {0x522A, E, "ctx 6224 / 6227 / 6228 / 6229 <- p1 / 6230 <- p2 / 6231"},
    {0x522B, E, "ctx 6035 / 6038 / 6039 / 6040 <- p1 / 6041 <- p2 (Null) / 6042"},
    {0x522C, E, "ctx 6476 / 6479 / 6480 / 6481 <- p1 / 6482 <- p2 / 6483"},
};

const ReportTable kNozzleSpecTables[] = {{"nozzle-spec", kNozzleSpecRows}};

}  // namespace

extern const ReportFamily kNozzleSpecReports = {
    .name = "nozzle-spec", .first = 0x5205, .last = 0x522C, .tables = kNozzleSpecTables};
