"""The resident engine's command line as ToolEngine::CommandFor makes it, for the benchmarks."""
import os


def engine_command(dist, jobs, single=False):
    # JavaOptions with a 1.5 GB heap limit and the bounds outside the heap; an engine for a single
    # check keeps the quick compiler alone; the runtime's warnings on standard error; the
    # class-data-sharing archive when the installation made it.
    command = [dist + "/java/bin/java", "-Dfile.encoding=UTF-8", "-XX:+UseParallelGC", "-XX:MaxNewSize=128m",
               "-Xmx1536m", "-XX:MaxMetaspaceSize=128m", "-XX:ReservedCodeCacheSize=96m",
               "-XX:MaxDirectMemorySize=64m", "-Djdk.nio.maxCachedBufferSize=262144",
               "-XX:+ExitOnOutOfMemoryError"] + (["-XX:TieredStopAtLevel=1"] if single else []) + [
               "-Djavax.xml.accessExternalDTD=", "-Djavax.xml.accessExternalSchema=",
               "-Dxml.catalog.accessExternalEntity=", "-Dxml.catalog.accessExternalDocument=file,jar"]
    command += ["-Xlog:disable", "-Xlog:all=warning:stderr"]  # standard output carries the protocol alone
    archive = dist + "/engine/belegwart-engine.jsa"
    if os.path.exists(archive):
        command += ["-XX:SharedArchiveFile=" + archive, "-Xshare:auto"]
    return command + ["-jar", dist + "/engine/belegwart-engine.jar", "--jobs", str(jobs)]
